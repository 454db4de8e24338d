/*
 * Runs a Python snippet in a child process and reduces the outcome to a message that is empty on
 * success.
 */
#include "support/python_check.h"

#include <QFileInfo>
#include <QProcess>

namespace rotafor::testing {

QString runPython(const QString& script, const QStringList& arguments) {
    const QString debianPython = QStringLiteral("/usr/bin/python3");
    QProcess python;
    // Uses /usr/bin/python3 when it exists, otherwise whichever python3 the PATH finds.
    python.start(QFileInfo::exists(debianPython) ? debianPython : QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"), script} + arguments);
    // After 30 seconds the process is killed and a fixed message is returned.
    if (!python.waitForFinished(30000)) {
        python.kill();
        return QStringLiteral("python3 did not finish");
    }
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        return QString::fromUtf8(python.readAllStandardError());
    }
    return QString();
}

}  // namespace rotafor::testing
