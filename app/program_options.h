#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace rotafor {

struct ProgramOptions {
    QString dataDirectory;  // empty: the program's own directory
    std::optional<long long> simulateDraws;
    bool showHelp = false;
    bool showVersion = false;
    QString error;  // not empty when the command line could not be understood
};

ProgramOptions parseProgramOptions(const QStringList& arguments);
QString usageText();

}  // namespace rotafor
