#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "records/draw_log.h"

namespace rotafor {

// Writes the log entries, in their order, under the log's header as an Excel workbook with
// one sheet "中奖记录".
std::error_code writeDrawLogWorkbook(const std::string& path,
                                     const std::vector<drawlog::Entry>& entries);

}  // namespace rotafor
