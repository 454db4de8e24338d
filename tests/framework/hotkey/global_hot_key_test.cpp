/*
 * Tests GlobalHotKey in a process where it does not grab globally. The first registration here
 * reports isGlobal false, and a hot key then fires when its combination is pressed inside its own
 * window. Ids count up from kFirstId across the whole process, one per accepted registration. A
 * duplicate or unsupported combination gets id 0. Destroying a hot key frees its combination, even
 * after its window is gone.
 */
#include "framework/hotkey/global_hot_key.h"

#include <memory>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using rotafor::services::GlobalHotKey;

namespace {

// Registration takes GlobalHotKey's own modifier constants with a virtual-key code, not Qt's key
// and modifier enums.
constexpr int kShift = GlobalHotKey::kShift;
constexpr int kControl = GlobalHotKey::kControl;

// An active window whose keyboard focus sits on a button inside it, the way the stage keeps it.
struct ActiveWindow {
    QWidget window;
    // The button is owned by window as its parent, so it is deleted together with the struct.
    QPushButton* button = new QPushButton(QStringLiteral("button"), &window);

    ActiveWindow() {
        window.resize(200, 120);
        window.show();
        window.activateWindow();
        button->setFocus();
    }

    // Keys are sent to the button, so the test must wait until the window is active and the button
    // really has focus. Otherwise the press could land nowhere.
    bool ready() { return QTest::qWaitForWindowActive(&window) && button->hasFocus(); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(button, key, modifiers);
    }
};

}  // namespace

class GlobalHotKeyTest : public QObject {
    Q_OBJECT

private slots:
    // Declared first: it expects to make the first registration of the process.
    void numbersRegistrationsInOrderAndRefusesDuplicates() {
        QWidget window;
        auto shiftQ = std::make_unique<GlobalHotKey>(&window, kShift, 'Q');
        QCOMPARE(shiftQ->id(), GlobalHotKey::kFirstId);
        QVERIFY(!shiftQ->isGlobal());

        GlobalHotKey duplicate(&window, kShift, 'Q');
        // The same combination while the first one still lives is refused with id 0.
        QCOMPARE(duplicate.id(), 0);

        GlobalHotKey controlQ(&window, kControl, 'Q');
        // Ids advance only on accepted registrations, so the refused duplicate used none.
        QCOMPARE(controlQ.id(), GlobalHotKey::kFirstId + 1);

        shiftQ.reset();
        GlobalHotKey shiftQAgain(&window, kShift, 'Q');
        // Once the first hot key is freed Shift+Q is accepted again, but with a new id, kFirstId +
        // 2, not the old one.
        QCOMPARE(shiftQAgain.id(), GlobalHotKey::kFirstId + 2);
    }

    void refusesUnsupportedRegistrations_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<bool>("withWindow");
        QTest::newRow("F1 key") << kShift << 0x70 << true;
        QTest::newRow("lower-case letter") << kShift << int('q') << true;
        QTest::newRow("Windows key modifier") << 8 << int('Q') << true;
        // Without a window the fallback has nothing to listen on, so even a combination accepted
        // elsewhere is refused.
        QTest::newRow("no window for the fallback") << kShift << int('Q') << false;
    }

    void refusesUnsupportedRegistrations() {
        QFETCH(int, modifiers);
        QFETCH(int, virtualKey);
        QFETCH(bool, withWindow);
        QWidget window;
        GlobalHotKey hotKey(withWindow ? &window : nullptr, modifiers, virtualKey);
        QCOMPARE(hotKey.id(), 0);
        QVERIFY(!hotKey.isGlobal());
    }

    void firesOnItsCombinationOnly_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("activations");
        QTest::newRow("Shift+Q") << int(Qt::Key_Q) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1;
        // Only the exact combination fires. Missing Shift, an extra Control or another letter all
        // leave the count at 0.
        QTest::newRow("Q") << int(Qt::Key_Q) << Qt::KeyboardModifiers() << 0;
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << 0;
        QTest::newRow("Ctrl+Shift+Q")
            << int(Qt::Key_Q) << (Qt::ControlModifier | Qt::ShiftModifier) << 0;
        QTest::newRow("Shift+W") << int(Qt::Key_W) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0;
    }

    void firesOnItsCombinationOnly() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, activations);
        ActiveWindow stage;
        GlobalHotKey hotKey(&stage.window, kShift, 'Q');
        // A refused duplicate must not make the combination ambiguous.
        GlobalHotKey duplicate(&stage.window, kShift, 'Q');
        QSignalSpy fired(&hotKey, &GlobalHotKey::activated);
        QSignalSpy duplicateFired(&duplicate, &GlobalHotKey::activated);
        QVERIFY(stage.ready());

        stage.press(static_cast<Qt::Key>(key), modifiers);

        QCOMPARE(fired.count(), activations);
        // Even on the matching press the refused duplicate never fires, while the registered one
        // fires exactly the expected count.
        QCOMPARE(duplicateFired.count(), 0);
    }

    void destroyedHotKeyLeavesNoShortcutBehind() {
        ActiveWindow stage;
        // Built and deleted at once. A nonzero successor id shows the destructor released the
        // combination, and a single activation shows nothing else still answers the press.
        delete new GlobalHotKey(&stage.window, kShift, 'Q');
        GlobalHotKey successor(&stage.window, kShift, 'Q');
        QVERIFY(successor.id() != 0);
        QSignalSpy fired(&successor, &GlobalHotKey::activated);
        QVERIFY(stage.ready());

        stage.press(Qt::Key_Q, Qt::ShiftModifier);

        QCOMPARE(fired.count(), 1);
    }

    void outlivesItsWindow() {
        auto window = std::make_unique<QWidget>();
        auto hotKey = std::make_unique<GlobalHotKey>(window.get(), kShift, 'Q');
        QVERIFY(hotKey->id() != 0);
        // The window is destroyed first, so the hot key's destructor runs after its window is
        // gone. The combination must still come free for a hot key on another window.
        window.reset();
        hotKey.reset();
        QWidget other;
        GlobalHotKey successor(&other, kShift, 'Q');
        QVERIFY(successor.id() != 0);
    }
};

QTEST_MAIN(GlobalHotKeyTest)
#include "global_hot_key_test.moc"
