#pragma once

#include <string>
#include <vector>

#include "records/draw_log.h"
#include "records/draw_log_summary.h"
#include "records/roster/people_history.h"
#include "settings_ui/draw_log_report_pdf.h"

namespace rotafor {

// The workbook plug-in's one entry: writeDrawLogWorkbook() (draw_log_workbook.h), giving the
// error's value in the generic category, 0 for success. The plug-in holds everything that links
// libxlsxwriter, so that the program loads it and the zip and crypto libraries it brings only
// at its first workbook export, not at start-up.
using WriteWorkbook = int (*)(const std::string& path, const std::vector<drawlog::Entry>& entries,
                              const drawlog::Summary& summary, const roster::PeopleHistory& people,
                              const std::vector<UnreadableLine>& unreadable,
                              const ExportProgress& progress);
inline constexpr char kWriteWorkbookSymbol[] = "rotaforWriteDrawLogWorkbook";

}  // namespace rotafor
