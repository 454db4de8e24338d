#pragma once

#include <QString>
#include <QStringList>

// The program's plug-ins: parts it loads when it first needs them, so that starting it does
// not load the libraries they bring (the sound system, the workbook writer).
namespace rotafor::services {

// Where a plug-in is looked for, in order: next to the program, in the installed library
// folder, and in `buildFolder`, where the build put it.
QStringList pluginFolders(const QString& buildFolder);

// The entry `symbol` of the plug-in file `fileName` in the first of `folders` that holds it;
// the plug-in stays loaded while the program runs. Null when none holds it or it does not
// load; `failures` then holds the loader's own words (empty when no folder held the file).
QFunctionPointer pluginEntry(const QStringList& folders, const QString& fileName,
                             const char* symbol, QStringList& failures);

}  // namespace rotafor::services
