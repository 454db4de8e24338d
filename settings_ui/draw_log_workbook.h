#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "records/draw_log.h"
#include "records/draw_log_summary.h"

namespace rotafor {

// Writes an Excel workbook with two sheets: "中奖记录", every log line in its order under the
// log's header (times as date-time cells, numbers as numbers), and "汇总", one row per prize
// and the totals. Both with a frozen header row, filters and columns as wide as their texts.
std::error_code writeDrawLogWorkbook(const std::string& path,
                                     const std::vector<drawlog::Entry>& entries,
                                     const drawlog::Summary& summary);

}  // namespace rotafor
