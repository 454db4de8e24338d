#pragma once

#include <string>

namespace rotafor {

// `rotafor --verify-log [FILE]`: replays the draw log FILE (the data folder's log when empty;
// both the system's bytes) and writes the findings in Chinese to `out`. The counts of the
// data folder's results file are compared with the data folder's own log only. Returns the
// exit code: 0 when everything holds, 1 otherwise (also when the log cannot be read).
int verifyLogCommand(const std::string& dataDirectory, const std::string& file, std::string& out);

}  // namespace rotafor
