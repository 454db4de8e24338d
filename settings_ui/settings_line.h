#pragma once

#include <string_view>

namespace rotafor {
namespace settings {
class LoggedDrawRecords;
}

// Logs a 设置 line (the draw's mode and prize numbers now stored, and `reason`); tells the
// operator when the results file could not keep it. A log that does not take the line is
// told by the records' listener, as for every line.
void logSettingsChange(settings::LoggedDrawRecords& records, std::string_view reason);

}  // namespace rotafor
