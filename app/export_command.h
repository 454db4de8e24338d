#pragma once

#include <string>

#include <QString>

namespace rotafor {

// `rotafor --export-log FILE`: writes the draw log of `dataDirectory` (the system's bytes) to
// FILE as CSV, an Excel workbook or the PDF report, by FILE's ending, with no display.
// Returns the exit code: 0 when written, 1 with a message on standard error otherwise.
int exportLogCommand(int& argc, char** argv, const std::string& dataDirectory,
                     const QString& target);

}  // namespace rotafor
