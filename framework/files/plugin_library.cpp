/*
 * Finds a plug-in's entry point: pluginFolders gives the folders to search, and pluginEntry goes
 * through them in order and returns the symbol from the first file that both exists and resolves
 * it.
 */
#include "framework/files/plugin_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace rotafor::services {

QStringList pluginFolders(const QString& buildFolder) {
    const QString program = QCoreApplication::applicationDirPath();
    // The macro is pasted after "/" as a path relative to the program folder, and cleanPath
    // normalises the joined text.
    return {program, QDir::cleanPath(program + QStringLiteral("/" ROTAFOR_PLUGIN_FROM_PROGRAM)),
            buildFolder};
}

QFunctionPointer pluginEntry(const QStringList& folders, const QString& fileName,
                             const char* symbol, QStringList& failures) {
    failures.clear();
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + fileName;
        if (!QFileInfo::exists(path)) {
            continue;
        }
        // Never unloaded: the plug-in's code must stay while the program runs.
        QLibrary library(path);
        // A file that fails to load or lacks the symbol does not end the search; its error is kept
        // and the next folder is tried.
        if (const QFunctionPointer entry = library.resolve(symbol)) {
            return entry;
        }
        failures << library.errorString();
    }
    return nullptr;
}

}  // namespace rotafor::services
