#include <memory>
#include <optional>

#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "framework/hotkey/global_hot_key.h"

using rotafor::services::GlobalHotKey;

namespace {

constexpr int kShift = GlobalHotKey::kShift;
constexpr int kTimeoutMs = 10000;

// Runs xdotool; its trimmed output, or nothing when it failed.
std::optional<QString> xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(kTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << "xdotool" << arguments << "failed:" << process.readAllStandardError();
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Gives the X input focus to the window and confirms that the server moved it there.
bool focus(const QString& windowId) {
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}) &&
           xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")}) == windowId;
}

// This program's window, shown and ready for the focus, with a line edit that takes the typing.
struct OwnWindow {
    QWidget window;
    QLineEdit* typed = new QLineEdit(&window);

    OwnWindow() {
        window.setWindowTitle(QStringLiteral("rotafor-hotkey-stage"));
        window.setGeometry(20, 20, 300, 200);
        typed->setFocus();
        window.show();
    }

    bool ready() { return QTest::qWaitForWindowExposed(&window); }
    QString id() const { return QString::number(window.winId()); }
};

// Another program with a window of its own, optionally holding a hot key.
struct OtherClient {
    QProcess process;
    int hotKeyId = -1;
    QString windowId;

    bool start(const QStringList& arguments = {}) {
        process.start(QStringLiteral(ROTAFOR_HOTKEY_DECOY), arguments);
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(kTimeoutMs)) {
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

}  // namespace

class GlobalHotKeyX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void firesOnItsCombinationOnly() {
        OwnWindow own;
        QVERIFY(own.ready());
        GlobalHotKey hotKey(&own.window, kShift, 'Q');
        GlobalHotKey sentinel(&own.window, kShift, 'W');
        QVERIFY(hotKey.isGlobal());
        QVERIFY(sentinel.isGlobal());
        QSignalSpy fired(&hotKey, &GlobalHotKey::activated);
        QSignalSpy sentinelFired(&sentinel, &GlobalHotKey::activated);
        QVERIFY(focus(own.id()));

        // Keys arrive in the order sent: once the sentinel fired, the keys before it are handled.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("q"), QStringLiteral("ctrl+q"),
                         QStringLiteral("ctrl+shift+q"), QStringLiteral("shift+w")}));
        QTRY_COMPARE_WITH_TIMEOUT(sentinelFired.count(), 1, kTimeoutMs);
        QCOMPARE(fired.count(), 0);
        QCOMPARE(own.typed->text(), QStringLiteral("q"));

        // One press fires once, and is taken rather than typed.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+q")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+w")}));
        QTRY_COMPARE_WITH_TIMEOUT(sentinelFired.count(), 2, kTimeoutMs);
        QCOMPARE(fired.count(), 1);
        QCOMPARE(own.typed->text(), QStringLiteral("q"));
    }

    // A projector as an X screen of its own: the key is grabbed there too.
    void firesWhileTheFocusIsOnTheSecondXScreen() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QWidget window;
        window.setWindowTitle(QStringLiteral("rotafor-hotkey-projector"));
        window.setScreen(QGuiApplication::screens().at(1));
        window.setGeometry(20, 20, 300, 200);
        auto* typed = new QLineEdit(&window);
        typed->setFocus();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        GlobalHotKey hotKey(&window, kShift, 'Q');
        QVERIFY(hotKey.isGlobal());
        QSignalSpy fired(&hotKey, &GlobalHotKey::activated);
        QVERIFY(focus(QString::number(window.winId())));

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+q"), QStringLiteral("a")}));
        QTRY_COMPARE_WITH_TIMEOUT(typed->text(), QStringLiteral("a"), kTimeoutMs);
        QCOMPARE(fired.count(), 1);
    }

    void firesWhileAnotherProgramHasTheFocus_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("plain") << QStringList{QStringLiteral("shift+q")};
        // Each lock key is pressed again afterwards to leave its lock off for the next row.
        QTest::newRow("Caps Lock on") << QStringList{
            QStringLiteral("Caps_Lock"), QStringLiteral("shift+q"), QStringLiteral("Caps_Lock")};
        QTest::newRow("Num Lock on") << QStringList{
            QStringLiteral("Num_Lock"), QStringLiteral("shift+q"), QStringLiteral("Num_Lock")};
        QTest::newRow("both locks on") << QStringList{
            QStringLiteral("Caps_Lock"), QStringLiteral("Num_Lock"), QStringLiteral("shift+q"),
            QStringLiteral("Num_Lock"), QStringLiteral("Caps_Lock")};
    }

    void firesWhileAnotherProgramHasTheFocus() {
        QFETCH(QStringList, keys);
        OwnWindow own;
        QVERIFY(own.ready());
        GlobalHotKey hotKey(&own.window, kShift, 'Q');
        QVERIFY(hotKey.isGlobal());
        QSignalSpy fired(&hotKey, &GlobalHotKey::activated);
        OtherClient other;
        QVERIFY(other.start());
        QVERIFY(focus(other.windowId));

        QVERIFY(xdotool(QStringList{QStringLiteral("key")} + keys));

        QTRY_COMPARE_WITH_TIMEOUT(fired.count(), 1, kTimeoutMs);
        QCOMPARE(
            xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")}).value_or(QString()),
            other.windowId);
    }

    void refusedWhileAnotherProgramHoldsTheCombination() {
        OwnWindow own;
        {
            OtherClient holder;
            QVERIFY(holder.start({QString::number(kShift), QString::number('E')}));
            QCOMPARE(holder.hotKeyId, GlobalHotKey::kFirstId);

            GlobalHotKey refused(&own.window, kShift, 'E');
            QCOMPARE(refused.id(), 0);
            QVERIFY(!refused.isGlobal());
        }
        // The server frees the combination once it has noticed that the holder is gone.
        std::unique_ptr<GlobalHotKey> freed;
        QTRY_VERIFY_WITH_TIMEOUT(
            (freed = std::make_unique<GlobalHotKey>(&own.window, kShift, 'E'))->isGlobal(),
            kTimeoutMs);
        QVERIFY(freed->id() != 0);
    }
};

QTEST_MAIN(GlobalHotKeyX11Test)
#include "global_hot_key_x11_test.moc"
