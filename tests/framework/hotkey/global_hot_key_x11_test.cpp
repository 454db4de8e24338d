/*
 * Runs GlobalHotKey under a real X server and drives it from outside. xdotool sends keys, focus
 * moves the X focus between windows, and OtherClient starts another program that can take the
 * focus or hold a combination. The tests check that a grabbed combination fires and is taken from
 * the focused widget, while other keys pass on. In this program's editable text fields the letter
 * is still typed. They also cover a second X screen and lock keys, and check that a combination
 * held elsewhere is refused until its holder is gone.
 */
#include <memory>
#include <optional>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "framework/hotkey/global_hot_key.h"
#include "support/x11_clients.h"

using rotafor::services::GlobalHotKey;
using rotafor::testing::focus;
using rotafor::testing::OtherClient;
using rotafor::testing::xdotool;

namespace {

constexpr int kShift = GlobalHotKey::kShift;
// X events arrive asynchronously, so each QTRY check polls for up to this many milliseconds before
// failing.
constexpr int kTimeoutMs = rotafor::testing::kX11TimeoutMs;

// A widget that takes the keyboard but no text, and keeps the keys it was given.
class KeyRecorder : public QWidget {
public:
    // StrongFocus lets this plain widget take the keyboard focus, so keys that are not grabbed
    // reach it.
    explicit KeyRecorder(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Bare modifier presses are skipped, so "ctrl+q" records as one entry "Ctrl+Q" and no
        // Control entry comes before it.
        if (event->key() != Qt::Key_Shift && event->key() != Qt::Key_Control) {
            keys << QKeySequence(event->keyCombination()).toString();
        }
    }
};

// This program's window, shown and ready for the focus, with a widget that has the keyboard
// and records what reaches it.
struct OwnWindow {
    QWidget window;
    // The recorder covers the top half of the window and holds the focus, so every key the hot key
    // does not take is recorded here.
    KeyRecorder* recorder = new KeyRecorder(&window);

    // A given screen places the window on that X screen, which the projector test needs.
    explicit OwnWindow(QScreen* screen = nullptr) {
        window.setWindowTitle(QStringLiteral("rotafor-hotkey-stage"));
        if (screen != nullptr) {
            window.setScreen(screen);
        }
        window.setGeometry(20, 20, 300, 200);
        recorder->setGeometry(0, 0, 300, 100);
        recorder->setFocus();
        window.show();
    }

    bool ready() { return QTest::qWaitForWindowExposed(&window); }
    // The native window id as decimal text, the form the focus helper takes.
    QString id() const { return QString::number(window.winId()); }
};

}  // namespace

class GlobalHotKeyX11Test : public QObject {
    Q_OBJECT

private slots:
    // Every check here depends on X key grabs, so the run stops at once on any other platform.
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void firesOnItsCombinationOnly() {
        OwnWindow own;
        QVERIFY(own.ready());
        GlobalHotKey hotKey(&own.window, kShift, 'Q');
        // Shift+W is grabbed only as a marker. Keys are handled in the order sent, so once it
        // fires, everything sent before it has been processed.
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
        const QStringList passed = {QStringLiteral("Q"), QStringLiteral("Ctrl+Q"),
                                    QStringLiteral("Ctrl+Shift+Q")};
        // The three near-misses reach the recorder unchanged. Shift+W, taken by its grab, does not
        // appear.
        QCOMPARE(own.recorder->keys, passed);

        // One press fires once, and is taken rather than passed on.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+q")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+w")}));
        QTRY_COMPARE_WITH_TIMEOUT(sentinelFired.count(), 2, kTimeoutMs);
        QCOMPARE(fired.count(), 1);
        // The recorder list has not grown, so the grabs took both Shift+Q and Shift+W instead of
        // passing them on.
        QCOMPARE(own.recorder->keys, passed);
    }

    // Typed into one of the program's own text fields the combination is the capital letter,
    // and arms nothing; elsewhere in the program it is the hot key again.
    void typesIntoTheProgramsOwnTextFields_data() {
        QTest::addColumn<int>("echo");
        QTest::newRow("a name") << int(QLineEdit::Normal);
        QTest::newRow("a password") << int(QLineEdit::Password);
    }
    void typesIntoTheProgramsOwnTextFields() {
        QFETCH(int, echo);
        OwnWindow own;
        auto* field = new QLineEdit(&own.window);
        field->setEchoMode(QLineEdit::EchoMode(echo));
        field->setGeometry(0, 120, 300, 30);
        field->show();
        auto* readOnly = new QLineEdit(QStringLiteral("shown"), &own.window);
        readOnly->setReadOnly(true);
        readOnly->setGeometry(0, 160, 300, 30);
        readOnly->show();
        QVERIFY(own.ready());
        GlobalHotKey hotKey(&own.window, kShift, 'Q');
        // Ctrl+W marks the end of each burst sent in the loop below.
        GlobalHotKey sentinel(&own.window, GlobalHotKey::kControl, 'W');
        QVERIFY(hotKey.isGlobal());
        QSignalSpy fired(&hotKey, &GlobalHotKey::activated);
        QSignalSpy sentinelFired(&sentinel, &GlobalHotKey::activated);
        QVERIFY(focus(own.id()));
        field->setFocus(Qt::MouseFocusReason);
        // setFocus takes effect through event processing, so the test waits until the field really
        // has the focus before sending keys.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), field, kTimeoutMs);

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+q"), QStringLiteral("u"),
                         QStringLiteral("shift+q")}));
        // Both Shift+Q presses land as "Q" around the plain "u" and the hot key stays quiet,
        // whether the field shows its text or masks it.
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("QuQ"), kTimeoutMs);
        QCOMPARE(fired.count(), 0);

        // A read-only field and a widget that takes no text leave the key to the hot key.
        for (QWidget* other :
             {static_cast<QWidget*>(readOnly), static_cast<QWidget*>(own.recorder)}) {
            other->setFocus(Qt::MouseFocusReason);
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), other, kTimeoutMs);
            const auto before = fired.count();
            QVERIFY(xdotool(
                {QStringLiteral("key"), QStringLiteral("shift+q"), QStringLiteral("ctrl+w")}));
            QTRY_COMPARE_WITH_TIMEOUT(sentinelFired.count(), before + 1, kTimeoutMs);
            // Each pass adds exactly one activation, checked once its Ctrl+W marker has arrived.
            QCOMPARE(fired.count(), before + 1);
        }
        QCOMPARE(field->text(), QStringLiteral("QuQ"));
        QCOMPARE(readOnly->text(), QStringLiteral("shown"));

        // Back in the text field, and then with another program active.
        field->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), field, kTimeoutMs);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+q")}));
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("QuQQ"), kTimeoutMs);
        // Typing into the field again adds a fourth character and no activation, so the count
        // stays at the two from the loop.
        QCOMPARE(fired.count(), 2);
        OtherClient other;
        QVERIFY(other.start());
        QVERIFY(focus(other.windowId));
        // Once the other program has the focus, no widget here does. Shift+Q must then fire
        // through the grab and type nothing into the field.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == nullptr, kTimeoutMs);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+q")}));
        QTRY_COMPARE_WITH_TIMEOUT(fired.count(), 3, kTimeoutMs);
        QCOMPARE(field->text(), QStringLiteral("QuQQ"));
    }

    // A projector as an X screen of its own: the key is grabbed there too.
    void firesWhileTheFocusIsOnTheSecondXScreen() {
        // This test needs an X display with two screens and fails here with one.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        OwnWindow projector(QGuiApplication::screens().at(1));
        QVERIFY(projector.ready());
        GlobalHotKey hotKey(&projector.window, kShift, 'Q');
        QVERIFY(hotKey.isGlobal());
        QSignalSpy fired(&hotKey, &GlobalHotKey::activated);
        QVERIFY(focus(projector.id()));

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+q"), QStringLiteral("a")}));
        // Only the "a" reaches the recorder, as "A", the name QKeySequence gives the key. A
        // Shift+Q passed on would have been recorded before it.
        QTRY_COMPARE_WITH_TIMEOUT(projector.recorder->keys, QStringList{QStringLiteral("A")},
                                  kTimeoutMs);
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
        // Both locks at once is a separate lock state from either alone. The keys are pressed
        // again in reverse order to turn them off.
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

        // The activation comes while the other program keeps the focus. The focus query confirms
        // the hot key did not take the focus from it.
        QTRY_COMPARE_WITH_TIMEOUT(fired.count(), 1, kTimeoutMs);
        QCOMPARE(
            xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")}).value_or(QString()),
            other.windowId);
    }

    void refusedWhileAnotherProgramHoldsTheCombination() {
        OwnWindow own;
        {
            OtherClient holder;
            // The holder registers Shift+E in its own process, where it is the first registration
            // and so gets kFirstId.
            QVERIFY(holder.start({QString::number(kShift), QString::number('E')}));
            QCOMPARE(holder.hotKeyId, GlobalHotKey::kFirstId);

            GlobalHotKey refused(&own.window, kShift, 'E');
            // Id 0 and isGlobal false mean an outright refusal: no window fallback is set up while
            // another client holds the combination.
            QCOMPARE(refused.id(), 0);
            QVERIFY(!refused.isGlobal());
        }
        // The server frees the combination once it has noticed that the holder is gone.
        std::unique_ptr<GlobalHotKey> freed;
        // Each retry builds a new GlobalHotKey and replaces the previous one, so refused attempts
        // are destroyed until one succeeds.
        QTRY_VERIFY_WITH_TIMEOUT(
            (freed = std::make_unique<GlobalHotKey>(&own.window, kShift, 'E'))->isGlobal(),
            kTimeoutMs);
        // The accepted hot key has a real id, not only a global grab.
        QVERIFY(freed->id() != 0);
    }
};

QTEST_MAIN(GlobalHotKeyX11Test)
#include "global_hot_key_x11_test.moc"
