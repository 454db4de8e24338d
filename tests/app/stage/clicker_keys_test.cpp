// Presenter remotes on the stage: paging keys start and stop, B and period black it out.
#include "app/stage/clicker_keys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "framework/dialogs/scoped_hooks.h"
#include "support/data_folder.h"

using namespace rotafor;

class ClickerKeysTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::DataFolder> m_data;
    std::optional<services::ScopedMessageBoxHook> m_messages;
    std::unique_ptr<StageWindow> m_stage;

    const StageComponents& components() const { return m_stage->components(); }
    QWidget* blind() const { return m_stage->findChild<QWidget*>(QStringLiteral("黑屏")); }

    // Waits until the focus keeper has handed the keyboard to the draw button.
    bool drawButtonHasFocus() {
        return QTest::qWaitFor(
            [this] { return QApplication::focusWidget() == components().drawButton; }, 3000);
    }
    // A key as the keyboard delivers it: to whatever has the focus.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) {
            target = QApplication::activeWindow();
        }
        QVERIFY2(target != nullptr, "no window is active");
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    // What a remote sends while its key is held down: the same press again, marked as a
    // repeat, then one release.
    static void repeat(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target != nullptr, "nothing has the keyboard");
        QKeyEvent held(QEvent::KeyPress, key, modifiers, QString(), true);
        QApplication::sendEvent(target, &held);
    }
    static void release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target != nullptr, "nothing has the keyboard");
        QTest::keyRelease(target, Qt::Key(key), modifiers);
    }

private slots:
    void init() {
        m_data.emplace();
        m_messages.emplace();
        m_data->writeSettings(QStringLiteral("[zbt]\r\nlx=真\r\n禁用特效=真\r\n"));
        m_stage = std::make_unique<StageWindow>(m_data->path());
        m_stage->show();
        m_stage->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_stage.get()));
    }
    void cleanup() {
        m_stage.reset();
        m_messages.reset();
        m_data.reset();
    }

    void clickerKeysStartAndStopLikeSpace_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("PageDown") << int(Qt::Key_PageDown) << int(Qt::NoModifier);
        QTest::newRow("PageUp") << int(Qt::Key_PageUp) << int(Qt::NoModifier);
        QTest::newRow("Right") << int(Qt::Key_Right) << int(Qt::NoModifier);
        QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier);
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Enter (keypad)") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void clickerKeysStartAndStopLikeSpace() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QPushButton* button = components().drawButton;
        QVERIFY(drawButtonHasFocus());

        press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(button->text(), QStringLiteral("停止"));
        QVERIFY(m_stage->drawControl().isRunning());

        press(key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(!m_stage->drawControl().isRunning());
        QCOMPARE(m_stage->drawControl().ticksLeft(), 1);
        QVERIFY(!button->isEnabled());

        // While stopping the key reaches nothing, as Space does not.
        press(key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(!m_stage->drawControl().isRunning());

        m_stage->drawControl().spinTick();
        QCOMPARE(button->text(), QStringLiteral("开始"));
        const auto counts = m_stage->settings().winCounts();
        QCOMPARE(std::accumulate(counts.begin(), counts.end(), 0.0), 1.0);

        // The next press starts the next draw at once, not only after the focus keeper's
        // next round has handed the keyboard back.
        press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(button->text(), QStringLiteral("停止"));
    }

    void heldDrawKeyStartsOneDraw_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("PageDown") << int(Qt::Key_PageDown) << int(Qt::NoModifier);
        QTest::newRow("PageUp") << int(Qt::Key_PageUp) << int(Qt::NoModifier);
        QTest::newRow("Right") << int(Qt::Key_Right) << int(Qt::NoModifier);
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Enter (keypad)") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void heldDrawKeyStartsOneDraw() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const auto held = Qt::KeyboardModifiers(modifiers);
        QVERIFY(drawButtonHasFocus());

        // Repeats alone, as when the key went down before the stage had the keyboard.
        for (int i = 0; i < 3; ++i) {
            repeat(key, held);
            QVERIFY2(!m_stage->drawControl().isRunning(), "a repeated press started a draw");
        }
        release(key, held);

        press(key, held);
        QVERIFY(m_stage->drawControl().isRunning());
        for (int i = 0; i < 5; ++i) {
            repeat(key, held);
            QVERIFY2(m_stage->drawControl().isRunning(),
                     qPrintable(QStringLiteral("repeat %1 stopped the draw").arg(i + 1)));
            // A stop would leave the final tick only.
            QVERIFY(m_stage->drawControl().ticksLeft() > 1);
            QCOMPARE(components().drawButton->text(), QStringLiteral("停止"));
        }
        release(key, held);
        QVERIFY(m_stage->drawControl().isRunning());
    }

    void heldBlankKeyBlanksOnce() {
        QVERIFY(drawButtonHasFocus());
        press(Qt::Key_B);
        QVERIFY(blind()->isVisible());
        for (int i = 0; i < 5; ++i) {
            repeat(Qt::Key_B);
            QVERIFY2(blind()->isVisible(),
                     qPrintable(QStringLiteral("repeat %1 brought the stage back").arg(i + 1)));
        }
        release(Qt::Key_B);
        QVERIFY(blind()->isVisible());
        QVERIFY(!m_stage->drawControl().isRunning());
    }

    void keysWithCtrlDoNothing() {
        QVERIFY(drawButtonHasFocus());
        press(Qt::Key_PageDown, Qt::ControlModifier);
        press(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(components().drawButton->text(), QStringLiteral("开始"));
        QVERIFY(blind()->isHidden());
    }

    void bAndPeriodBlankTheStageWithoutTouchingTheDraw() {
        QVERIFY(drawButtonHasFocus());
        press(Qt::Key_PageDown);
        const int slotBefore = m_stage->drawControl().currentSlot();
        const auto ticksBefore = m_stage->drawControl().ticksLeft();

        press(Qt::Key_B);
        QVERIFY(blind()->isVisible());
        QCOMPARE(blind()->geometry(), m_stage->rect());
        QCOMPARE(m_stage->grab().toImage().pixelColor(m_stage->width() / 2, m_stage->height() / 2),
                 QColor(Qt::black));
        QCOMPARE(m_stage->drawControl().currentSlot(), slotBefore);
        QCOMPARE(m_stage->drawControl().ticksLeft(), ticksBefore);
        QVERIFY(m_stage->drawControl().isRunning());
        QCOMPARE(components().drawButton->text(), QStringLiteral("停止"));

        press(Qt::Key_Period);
        QVERIFY(blind()->isHidden());
        QVERIFY(m_stage->drawControl().isRunning());

        press(Qt::Key_Period);
        QVERIFY(blind()->isVisible());
        m_stage->resize(m_stage->width() - 50, m_stage->height() - 40);
        QCOMPARE(blind()->geometry(), m_stage->rect());
        press(Qt::Key_B);
        QVERIFY(blind()->isHidden());
    }

    void keysTypedIntoThePanelDoNotStartADraw() {
        m_stage->menu().item(QStringLiteral("其它设置"))->trigger();
        QLineEdit* speed = components().panel.speed;
        QVERIFY(speed->isVisible());
        speed->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), speed, 3000);
        speed->clear();
        for (int key : {int(Qt::Key_PageDown), int(Qt::Key_Return), int(Qt::Key_Right),
                        int(Qt::Key_B), int(Qt::Key_Period), int(Qt::Key_Enter)}) {
            press(key);
        }
        // Longer than a tick of the focus keeper, which must stay stopped.
        QTest::qWait(300);
        QCOMPARE(QApplication::focusWidget(), speed);
        QCOMPARE(components().drawButton->text(), QStringLiteral("开始"));
        QVERIFY(blind()->isHidden());
        QCOMPARE(speed->text(), QStringLiteral("b."));
    }
};

QTEST_MAIN(ClickerKeysTest)
#include "clicker_keys_test.moc"
