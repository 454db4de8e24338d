#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace rotafor {

struct ProgramOptions {
    QString dataDirectory;  // empty: the program's own directory
    std::optional<long long> simulateDraws;
    QString exportLog;  // not empty: write the draw log to this file and exit
    // Set: replay this log (empty: the data folder's), print what was found and exit.
    std::optional<QString> verifyLog;
    bool showHelp = false;
    bool showVersion = false;
    QString error;  // not empty when the command line could not be understood
};

ProgramOptions parseProgramOptions(const QStringList& arguments);
QString usageText();

}  // namespace rotafor
