#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "records/draw_log.h"
#include "records/draw_log_summary.h"
#include "records/roster/people_history.h"
#include "settings_ui/draw_log_report_pdf.h"

namespace rotafor {

// Writes an Excel workbook at `path`: "中奖记录", every log line in its order under the log's
// header (times as date-time cells, numbers as numbers); "汇总", one row per prize for the
// whole event with the amounts and the totals; "分段汇总", the same per period between
// clearings, each row saying its period; and "无法读出的行" when the log had any. Each with a
// frozen header row, filters and columns as wide as their texts. A log of a draw of people
// adds the people's columns to "中奖记录" and a sheet "中奖名单": the winners who stand, with
// their prize, 姓名, 工号, 部门, time and round. The rows are written as they
// come, so a season's log needs little memory. std::errc::operation_canceled when `progress`
// stopped it.
std::error_code writeDrawLogWorkbook(const std::string& path,
                                     const std::vector<drawlog::Entry>& entries,
                                     const drawlog::Summary& summary,
                                     const roster::PeopleHistory& people = {},
                                     const std::vector<UnreadableLine>& unreadable = {},
                                     const ExportProgress& progress = {});

}  // namespace rotafor
