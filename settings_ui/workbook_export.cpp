/*
 * Finds the workbook writer through the plug-in loader once, on the first call, and caches the
 * result in a function-local static. A null result is cached too, so a missing plug-in is searched
 * for and reported only once per run. Later calls go straight to the cached pointer, and its int
 * result is turned back into an error_code.
 */
#include "settings_ui/workbook_export.h"

#include <cstdio>

#include "framework/files/plugin_library.h"
#include "settings_ui/workbook_plugin.h"

namespace rotafor {

std::error_code exportDrawLogWorkbook(const std::string& path,
                                      const std::vector<drawlog::Entry>& entries,
                                      const drawlog::Summary& summary,
                                      const roster::PeopleHistory& people,
                                      const std::vector<UnreadableLine>& unreadable,
                                      const ExportProgress& progress) {
    // A static local's initialiser runs once, even when calls race, so the loading happens a
    // single time.
    static const WriteWorkbook write = [] {
        QStringList failures;
        const auto entry = reinterpret_cast<WriteWorkbook>(services::pluginEntry(
            services::pluginFolders(QStringLiteral(ROTAFOR_WORKBOOK_BUILD_FOLDER)),
            QStringLiteral(ROTAFOR_WORKBOOK_FILE), kWriteWorkbookSymbol, failures));
        if (entry == nullptr) {
            std::fprintf(stderr, "rotafor: 找不到或无法加载表格插件 %s%s%s\n",
                         ROTAFOR_WORKBOOK_FILE, failures.isEmpty() ? "" : "：",
                         qPrintable(failures.join(QStringLiteral("; "))));
        }
        return entry;
    }();
    if (write == nullptr) {
        return std::make_error_code(std::errc::function_not_supported);
    }
    const int error = write(path, entries, summary, people, unreadable, progress);
    // The plug-in returns a generic-category value, so it is rebuilt in that category; 0 is
    // success.
    return error == 0 ? std::error_code() : std::error_code(error, std::generic_category());
}

}  // namespace rotafor
