#pragma once
// Tools for tests on a real X display: xdotool, and another X client with a window of its own
// (the hot key decoy, whose path the test is built with as ROTAFOR_HOTKEY_DECOY).

#include <optional>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtDebug>

namespace rotafor::testing {

inline constexpr int kX11TimeoutMs = 10000;

// Runs xdotool; its trimmed output, or nothing when it failed.
inline std::optional<QString> xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(kX11TimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << "xdotool" << arguments << "failed:" << process.readAllStandardError();
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The window that has the X input focus.
inline QString xFocus() {
    return xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")}).value_or(QString());
}

// Gives the X input focus to the window and confirms that the server moved it there.
inline bool focus(const QString& windowId) {
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}) &&
           xFocus() == windowId;
}

// Another program with a window of its own, optionally holding a hot key.
struct OtherClient {
    QProcess process;
    int hotKeyId = -1;
    QString windowId;

    bool start(const QStringList& arguments = {}) {
        process.start(QStringLiteral(ROTAFOR_HOTKEY_DECOY), arguments);
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(kX11TimeoutMs)) {
                return false;
            }
        }
        hotKeyId = process.readLine().trimmed().toInt();
        windowId = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                            QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                            QString::number(process.processId())})
                       .value_or(QString());
        return !windowId.isEmpty();
    }

    ~OtherClient() {
        process.kill();
        process.waitForFinished();
    }
};

}  // namespace rotafor::testing
