#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "records/draw_log.h"
#include "records/draw_log_summary.h"
#include "records/roster/people_history.h"
#include "settings_ui/draw_log_report_pdf.h"

namespace rotafor {

// writeDrawLogWorkbook() through the workbook plug-in, loaded at the first call. A plug-in that
// cannot be found or loaded gives std::errc::function_not_supported, and the loader's words go
// to the standard error for whoever installed the program.
std::error_code exportDrawLogWorkbook(const std::string& path,
                                      const std::vector<drawlog::Entry>& entries,
                                      const drawlog::Summary& summary,
                                      const roster::PeopleHistory& people,
                                      const std::vector<UnreadableLine>& unreadable,
                                      const ExportProgress& progress);

}  // namespace rotafor
