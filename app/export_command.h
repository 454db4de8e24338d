#pragma once

#include <string>

#include <QString>

namespace rotafor {

// `rotafor --export-log FILE [--log ARCHIVE]`: writes the full history of the current event of
// `dataDirectory` (the system's bytes), or the archived log ARCHIVE, to FILE as CSV, an Excel
// workbook or the PDF report, by FILE's ending, with no display, printing its progress.
// Returns the exit code: 0 when written with every line read; 1 with a message on standard
// error otherwise (a line that could not be read is named, and the file is still written).
int exportLogCommand(int& argc, char** argv, const std::string& dataDirectory,
                     const QString& target, const QString& archive = {});

}  // namespace rotafor
