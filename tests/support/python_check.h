#pragma once

#include <QString>
#include <QStringList>

namespace rotafor::testing {

// Runs a Python check (`python3 -c script arguments…`) with Debian's own Python, which has
// python3-openpyxl, before any other on the path. Empty when it passed; else the script's
// failure message.
QString runPython(const QString& script, const QStringList& arguments);

}  // namespace rotafor::testing
