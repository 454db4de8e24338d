/*
 * Exports the workbook writer under C linkage so that the loader can find it by
 * kWriteWorkbookSymbol, and flattens its error_code into a plain int.
 */
#include "settings_ui/workbook_plugin.h"

#include <cerrno>

#include <QtGlobal>

#include "settings_ui/draw_log_workbook.h"

extern "C" Q_DECL_EXPORT int rotaforWriteDrawLogWorkbook(
    const std::string& path, const std::vector<rotafor::drawlog::Entry>& entries,
    const rotafor::drawlog::Summary& summary, const rotafor::roster::PeopleHistory& people,
    const std::vector<rotafor::UnreadableLine>& unreadable,
    const rotafor::ExportProgress& progress) {
    const std::error_code error =
        rotafor::writeDrawLogWorkbook(path, entries, summary, people, unreadable, progress);
    // Generic-category errors keep their value, errors of any other category become EIO, and
    // success gives 0.
    return error ? (error.category() == std::generic_category() ? error.value() : EIO) : 0;
}
