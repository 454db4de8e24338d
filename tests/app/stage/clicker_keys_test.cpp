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
#include "draw/fixed_clock.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/widgets/interval_timer.h"
#include "framework/widgets/transparent_label.h"
#include "support/data_folder.h"

using namespace rotafor;

// Drives a StageWindow through Qt Test with synthetic key and mouse events sent to whatever widget
// holds the keyboard. The tests check that paging, arrow, Return, keypad Enter and Space keys
// start and stop the draw, that B and period toggle a black cover, and that repeats, quick
// bounces, Ctrl combinations and keys typed into the panel do not. init builds a fresh data
// folder, message-box hook and window for each test, and cleanup drops them in reverse order.
// Before each press the helpers advance a FixedClock handed to the draw control, so a test can set
// the gap the control sees between presses, such as 80 ms against 300 ms, without waiting that
// long. Spin ticks are often driven directly through spinTick instead of through the timers.
class ClickerKeysTest : public QObject {
    Q_OBJECT

private:
    // Held in an optional so init can build a new folder per test and cleanup can destroy it last,
    // after the window that was given its path.
    std::optional<testing::DataFolder> m_data;
    // Lives from init to cleanup; cleanup resets it only after the stage window is gone.
    std::optional<services::ScopedMessageBoxHook> m_messages;
    // Owned through a pointer so cleanup can destroy the window first, before the hook and the
    // data folder.
    std::unique_ptr<StageWindow> m_stage;
    // The draw's clock: each press of a person comes a second after the last.
    testing::FixedClock m_clock;
    // Default gap in ms that the helpers add to the clock before a press. At 1000 it lies well
    // past the 300 ms at which bouncedStartKeepsTheWheelSpinning shows a repeated press begins to
    // count.
    static constexpr std::uint32_t kPersonsPace = 1000;

    const StageComponents& components() const { return m_stage->components(); }
    // Found by object name among the stage's children. Callers dereference the result, so they
    // rely on the stage having created the cover.
    QWidget* blind() const { return m_stage->findChild<QWidget*>(QStringLiteral("黑屏")); }

    // Waits until the focus keeper has handed the keyboard to the draw button.
    bool drawButtonHasFocus() {
        // qWaitFor keeps the event loop running and polls for up to 3000 ms. It returns false on
        // timeout, which is why callers wrap it in QVERIFY.
        return QTest::qWaitFor(
            [this] { return QApplication::focusWidget() == components().drawButton; }, 3000);
    }
    // A key as the keyboard delivers it: to whatever has the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               std::uint32_t after = kPersonsPace) {
        // The clock moves before the event is sent, so the control stamps the press `after` ms
        // past the last one. From the 100000 set in init, a default first press reads 101000.
        m_clock.value += after;
        QWidget* target = QApplication::focusWidget();
        // If no widget has focus, the key goes to the active window, as a real keyboard would
        // deliver it.
        if (target == nullptr) {
            target = QApplication::activeWindow();
        }
        QVERIFY2(target != nullptr, "no window is active");
        // keyClick sends a press followed by a release.
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    // What a remote sends while its key is held down: the same press again, marked as a
    // repeat, then one release.
    static void repeat(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The clock is not advanced here, so the repeat reaches the control at the same instant as
        // the press before it.
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target != nullptr, "nothing has the keyboard");
        // The fifth argument marks the event as an auto-repeat, the flag the stage must ignore.
        // The text is left empty.
        QKeyEvent held(QEvent::KeyPress, key, modifiers, QString(), true);
        // sendEvent delivers the event synchronously, so the caller can check the result straight
        // afterwards.
        QApplication::sendEvent(target, &held);
    }
    static void release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target != nullptr, "nothing has the keyboard");
        // Sends a release only, with no matching press.
        QTest::keyRelease(target, Qt::Key(key), modifiers);
    }
    // A left press where the wheel's centre label stands, as the mouse gives it.
    void pressCentre(std::uint32_t after = kPersonsPace) {
        m_clock.value += after;
        // Uses the stop label when it is visible and the start label otherwise, so the click lands
        // on whichever one is currently shown.
        TransparentLabel* label =
            components().stopLabel->isVisible() ? components().stopLabel : components().startLabel;
        // The click point is the label's own rect centre, which is in the label's local
        // coordinates.
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    }
    double winsRecorded() const {
        const auto counts = m_stage->settings().winCounts();
        // Sums every win count as a double. After a single recorded win the total is exactly 1.0,
        // so tests compare it with QCOMPARE.
        return std::accumulate(counts.begin(), counts.end(), 0.0);
    }
    // Presses "stop" (by key or mouse) and the same again 80 ms later, as a bouncing remote
    // does, while the spin timer runs.
    void bouncedStop(bool byMouse) {
        for (int press = 0; press < 2; ++press) {
            // The first press comes a full second after the last one. The second is stamped 80 ms
            // later, well inside the bounce window.
            const std::uint32_t after = press == 0 ? kPersonsPace : 80;
            if (press == 1) {
                // Also waits 80 ms of real time, so the running spin timer can fire between the
                // two presses as it would with a real remote.
                QTest::qWait(80);
            }
            if (byMouse) {
                pressCentre(after);
            } else {
                m_clock.value += after;
                QWidget* target = QApplication::focusWidget();
                // Falls back to the stage itself when nothing has focus. The key path only ever
                // sends PageDown.
                QTest::keyClick(target != nullptr ? target : m_stage.get(), Qt::Key_PageDown);
            }
        }
    }
    DrawControl& control() const { return m_stage->drawControl(); }

private slots:
    void init() {
        m_data.emplace();
        m_messages.emplace();
        // The settings file is written before the window is constructed, because the window reads
        // it from the folder path.
        m_data->writeSettings(QStringLiteral("[zbt]\r\nlx=真\r\n禁用特效=真\r\n"));
        m_stage = std::make_unique<StageWindow>(m_data->path());
        // A fixed, non-zero base, so every later press lands at a known time after it.
        m_clock.value = 100000;
        // The clock is set before show, so every press the tests make reads this clock.
        control().setClock(m_clock);
        m_stage->show();
        m_stage->activateWindow();
        // Waits until the window is active; press and repeat depend on focusWidget or activeWindow
        // being set.
        QVERIFY(QTest::qWaitForWindowActive(m_stage.get()));
    }
    void cleanup() {
        // Destroys things in the reverse order of init, so the window goes before the hook and the
        // folder.
        m_stage.reset();
        m_messages.reset();
        m_data.reset();
    }

    void clickerKeysStartAndStopLikeSpace_data() {
        // Columns are stored as int, because QFETCH needs a registered type. Keypad Enter carries
        // KeypadModifier, as the keypad sends it.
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
    // One full cycle per key: start, stop, an ignored press while stopping, then the final tick,
    // which records exactly one win.
    void clickerKeysStartAndStopLikeSpace() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QPushButton* button = components().drawButton;
        QVERIFY(drawButtonHasFocus());

        press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(button->text(), QStringLiteral("停止"));
        QVERIFY(m_stage->drawControl().isRunning());

        press(key, Qt::KeyboardModifiers(modifiers));
        // The stop leaves exactly one tick to run and disables the button until that tick has run.
        QVERIFY(!m_stage->drawControl().isRunning());
        QCOMPARE(m_stage->drawControl().ticksLeft(), 1);
        QVERIFY(!button->isEnabled());

        // While stopping the key reaches nothing, as Space does not.
        press(key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(!m_stage->drawControl().isRunning());

        // Runs the last tick by hand instead of waiting for the timer. The button text then
        // returns and the win is recorded.
        m_stage->drawControl().spinTick();
        QCOMPARE(button->text(), QStringLiteral("开始"));
        const auto counts = m_stage->settings().winCounts();
        QCOMPARE(std::accumulate(counts.begin(), counts.end(), 0.0), 1.0);

        // Once Esc has ended the win's show, the next press starts the next draw at once, not
        // only after the focus keeper's next round has handed the keyboard back.
        press(Qt::Key_Escape);
        press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(button->text(), QStringLiteral("停止"));
    }

    // Left and Space are not in this table; only the keys listed here are checked with repeats.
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
            // Repeats arrive with no press before them; none of them may start the draw.
            repeat(key, held);
            QVERIFY2(!m_stage->drawControl().isRunning(), "a repeated press started a draw");
        }
        // The release of that repeated key is sent on its own.
        release(key, held);

        // A fresh, non-repeated press is the first one allowed to start.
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
        // Lifting the key must not stop a draw that is running.
        release(key, held);
        QVERIFY(m_stage->drawControl().isRunning());
    }

    // Holding B blacks out the stage once; the repeats must not toggle it back.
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
        // Blacking out alone never starts a draw.
        QVERIFY(!m_stage->drawControl().isRunning());
    }

    void keysWithCtrlDoNothing() {
        QVERIFY(drawButtonHasFocus());
        // Both keys with Ctrl held must leave the button text and the cover unchanged.
        press(Qt::Key_PageDown, Qt::ControlModifier);
        press(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(components().drawButton->text(), QStringLiteral("开始"));
        QVERIFY(blind()->isHidden());
    }

    void bAndPeriodBlankTheStageWithoutTouchingTheDraw() {
        QVERIFY(drawButtonHasFocus());
        press(Qt::Key_PageDown);
        // Slot and tick count are captured while spinning, to prove the blackout changes neither.
        const int slotBefore = m_stage->drawControl().currentSlot();
        const auto ticksBefore = m_stage->drawControl().ticksLeft();

        press(Qt::Key_B);
        QVERIFY(blind()->isVisible());
        QCOMPARE(blind()->geometry(), m_stage->rect());
        // Renders the stage into an image and checks that its centre pixel is black.
        QCOMPARE(m_stage->grab().toImage().pixelColor(m_stage->width() / 2, m_stage->height() / 2),
                 QColor(Qt::black));
        QCOMPARE(m_stage->drawControl().currentSlot(), slotBefore);
        QCOMPARE(m_stage->drawControl().ticksLeft(), ticksBefore);
        QVERIFY(m_stage->drawControl().isRunning());
        QCOMPARE(components().drawButton->text(), QStringLiteral("停止"));

        // Period toggles the same cover off, and pressing it again turns the cover back on.
        press(Qt::Key_Period);
        QVERIFY(blind()->isHidden());
        QVERIFY(m_stage->drawControl().isRunning());

        press(Qt::Key_Period);
        QVERIFY(blind()->isVisible());
        // Shrinks the stage by 50×40; the cover must follow the new rect.
        m_stage->resize(m_stage->width() - 50, m_stage->height() - 40);
        QCOMPARE(blind()->geometry(), m_stage->rect());
        press(Qt::Key_B);
        QVERIFY(blind()->isHidden());
    }

    void keysTypedIntoThePanelDoNotStartADraw() {
        // Triggering the menu item brings up the panel that holds the speed field.
        m_stage->menu().item(QStringLiteral("其它设置"))->trigger();
        QLineEdit* speed = components().panel.speed;
        QVERIFY(speed->isVisible());
        speed->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), speed, 3000);
        speed->clear();
        // Of these keys only B and period put text into the field; QTest sends the lower-case
        // letter, so the field ends up reading "b.".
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

    // All four combinations of stopping by key or mouse, with effects off or on.
    void bouncedStopRecordsOneWinAndLeavesTheStageAtRest_data() {
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<bool>("effects");
        QTest::newRow("key, effects off") << false << false;
        QTest::newRow("key, fireworks") << false << true;
        QTest::newRow("mouse, effects off") << true << false;
        QTest::newRow("mouse, fireworks") << true << true;
    }
    void bouncedStopRecordsOneWinAndLeavesTheStageAtRest() {
        QFETCH(bool, byMouse);
        QFETCH(bool, effects);
        // The checkbox disables effects, so it is left unchecked when the row wants fireworks.
        components().panel.disableEffects->setChecked(!effects);
        QVERIFY(drawButtonHasFocus());
        if (byMouse) {
            pressCentre();
        } else {
            press(Qt::Key_PageDown);
        }
        QVERIFY(control().isRunning());
        // Lets real spin ticks run before the stop.
        QTest::qWait(100);

        bouncedStop(byMouse);
        // QTRY polls for up to 3000 ms while the final ticks run on their own timer.
        QTRY_COMPARE_WITH_TIMEOUT(components().drawButton->text(), QStringLiteral("开始"), 3000);
        QVERIFY(!control().isRunning());
        QCOMPARE(winsRecorded(), 1.0);
        // An effect window exists only when effects were turned on.
        QCOMPARE(control().effectWindow() != nullptr, effects);
        // Another press while the win is on show is taken by nobody.
        QVERIFY(control().isShowingWin());
        // A second bounced stop during the show must change nothing: no new run and no new win.
        bouncedStop(byMouse);
        QVERIFY(!control().isRunning());
        QCOMPARE(components().drawButton->text(), QStringLiteral("开始"));
        QCOMPARE(control().effectWindow() != nullptr, effects);

        // Once the show is over the next press starts a draw.
        QTRY_VERIFY_WITH_TIMEOUT(!control().isShowingWin(), 5000);
        QVERIFY(drawButtonHasFocus());
        if (byMouse) {
            pressCentre();
        } else {
            press(Qt::Key_PageDown);
        }
        QVERIFY(control().isRunning());
        // Starting the next draw must not add a win.
        QCOMPARE(winsRecorded(), 1.0);
    }

    // Measures how long the show lasts after drawFinished, leaving the effects setting as init
    // left it.
    void quietShowLastsASecondAfterTheFinalTick() {
        QVERIFY(drawButtonHasFocus());
        QElapsedTimer sinceFinalTick;
        // The timer starts from the signal, so the elapsed time counts from the final tick itself.
        connect(&control(), &DrawControl::drawFinished, this, [&] { sinceFinalTick.start(); });
        QSignalSpy ended(&control(), &DrawControl::showEnded);
        press(Qt::Key_PageDown);
        press(Qt::Key_PageDown);
        QTRY_COMPARE_WITH_TIMEOUT(components().drawButton->text(), QStringLiteral("开始"), 3000);
        // The button text has already returned, but the show must still be running.
        QVERIFY(ended.isEmpty());
        QVERIFY(ended.wait(3000));
        // Checks for 990 ms rather than 1000, leaving 10 ms of slack for timer jitter.
        QVERIFY2(sinceFinalTick.elapsed() >= 990, QByteArray::number(sinceFinalTick.elapsed()));
        press(Qt::Key_PageDown);
        QVERIFY(control().isRunning());
    }

    void escEndsTheShow_data() {
        QTest::addColumn<bool>("effects");
        QTest::newRow("effects off") << false;
        QTest::newRow("fireworks") << true;
    }
    // Esc must end the show at once, with or without fireworks, and give the keyboard back to the
    // draw button.
    void escEndsTheShow() {
        QFETCH(bool, effects);
        components().panel.disableEffects->setChecked(!effects);
        QVERIFY(drawButtonHasFocus());
        press(Qt::Key_PageDown);
        press(Qt::Key_PageDown);
        QTRY_COMPARE_WITH_TIMEOUT(components().drawButton->text(), QStringLiteral("开始"), 3000);
        QVERIFY(control().isShowingWin());
        QSignalSpy ended(&control(), &DrawControl::showEnded);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!control().isShowingWin(), 500);
        // The signal may already have arrived while QTRY was polling, so only wait when the count
        // is not yet 1.
        QVERIFY(ended.count() == 1 || ended.wait(500));
        QVERIFY(control().effectWindow() == nullptr);
        QVERIFY(drawButtonHasFocus());
        press(Qt::Key_PageDown);
        QVERIFY(control().isRunning());
        QCOMPARE(winsRecorded(), 1.0);
    }

    void firstDrawKeyWhileBlackedOutOnlyBringsTheStageBack_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("spinning");
        QTest::newRow("PageDown, idle") << int(Qt::Key_PageDown) << false;
        QTest::newRow("Space, idle") << int(Qt::Key_Space) << false;
        QTest::newRow("PageDown, spinning") << int(Qt::Key_PageDown) << true;
        QTest::newRow("Return, spinning") << int(Qt::Key_Return) << true;
    }
    // With the stage blacked out, the first draw key only removes the cover. It neither starts nor
    // stops the draw and records no win.
    void firstDrawKeyWhileBlackedOutOnlyBringsTheStageBack() {
        QFETCH(int, key);
        QFETCH(bool, spinning);
        QVERIFY(drawButtonHasFocus());
        if (spinning) {
            press(Qt::Key_PageDown);
        }
        press(Qt::Key_B);
        QVERIFY(blind()->isVisible());
        press(key);
        QVERIFY(blind()->isHidden());
        QCOMPARE(control().isRunning(), spinning);
        QCOMPARE(components().drawButton->isEnabled(), true);
        QCOMPARE(winsRecorded(), 0.0);
        // The next key draws as usual.
        press(key);
        // The second press acts as usual: it starts an idle draw and stops a spinning one.
        QCOMPARE(control().isRunning(), !spinning);
    }

    void noShowPlaysOnBlack() {
        components().panel.disableEffects->setChecked(false);
        QVERIFY(drawButtonHasFocus());
        press(Qt::Key_PageDown);
        press(Qt::Key_B);
        // The automatic stop lands while the stage is black.
        control().stopRequest();
        QTRY_COMPARE_WITH_TIMEOUT(components().drawButton->text(), QStringLiteral("开始"), 3000);
        QCOMPARE(winsRecorded(), 1.0);
        QVERIFY(control().effectWindow() == nullptr);
        // The win is recorded, but no effect window opens and the cover stays up.
        QVERIFY(blind()->isVisible());
    }

    // A press that bounces right after the start is not the presenter's stop: the wheel spins
    // on until he stops it. A stop from another key or button, or the automatic one, is taken.
    void bouncedStartKeepsTheWheelSpinning_data() {
        // Rows name how the draw is started and stopped, the gap in ms before the stop, and
        // whether that stop takes effect.
        QTest::addColumn<QString>("starter");
        QTest::addColumn<QString>("stopper");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("stops");
        const QString key = QStringLiteral("PageDown");
        const QString mouse = QStringLiteral("centre");
        const QString button = QStringLiteral("control window's 开始/停止");
        QTest::newRow("key bounces after 80 ms") << key << key << 80 << false;
        // 299 ms is still a bounce, while 300 ms is taken as a real stop.
        QTest::newRow("key again after 299 ms") << key << key << 299 << false;
        QTest::newRow("key again after 300 ms") << key << key << 300 << true;
        // Return and PageDown both act on the one draw button, so they count as the same press for
        // the bounce rule.
        QTest::newRow("Return after PageDown (one draw button), 80 ms")
            << key << QStringLiteral("Return") << 80 << false;
        QTest::newRow("mouse bounces after 80 ms") << mouse << mouse << 80 << false;
        QTest::newRow("mouse again after 300 ms") << mouse << mouse << 300 << true;
        QTest::newRow("button bounces after 80 ms") << button << button << 80 << false;
        // A stop from a different source than the start is taken even after 80 ms.
        QTest::newRow("key start, mouse stop after 80 ms") << key << mouse << 80 << true;
        QTest::newRow("mouse start, key stop after 80 ms") << mouse << key << 80 << true;
        QTest::newRow("automatic stop after 80 ms") << key << QStringLiteral("auto") << 80 << true;
    }
    void bouncedStartKeepsTheWheelSpinning() {
        QFETCH(QString, starter);
        QFETCH(QString, stopper);
        QFETCH(int, after);
        QFETCH(bool, stops);
        QVERIFY(drawButtonHasFocus());
        // Dispatches on the row's name; any name not matched here clicks the draw button.
        auto pressWith = [this](const QString& how, std::uint32_t later) {
            if (how == QLatin1String("centre")) {
                pressCentre(later);
            } else if (how == QLatin1String("PageDown")) {
                press(Qt::Key_PageDown, Qt::NoModifier, later);
            } else if (how == QLatin1String("Return")) {
                press(Qt::Key_Return, Qt::NoModifier, later);
            } else if (how == QLatin1String("auto")) {
                m_clock.value += later;
                // Emits the auto-stop timer's timeout through the meta-object, so the automatic
                // stop runs at once.
                QVERIFY(QMetaObject::invokeMethod(components().autoStopTimer, "timeout"));
            } else {
                // The control window's button clicks the draw button.
                m_clock.value += later;
                components().drawButton->click();
            }
        };
        pressWith(starter, kPersonsPace);
        QVERIFY(control().isRunning());
        // One tick runs between the start and the stopping press.
        control().spinTick();
        // The stopper is stamped `after` ms after the start.
        pressWith(stopper, std::uint32_t(after));
        QCOMPARE(!control().isRunning(), stops);
        if (!stops) {
            // The draw is still spinning, with more than the final tick left, and nothing is
            // recorded yet.
            QVERIFY(control().ticksLeft() > 1);
            QCOMPARE(components().drawButton->text(), QStringLiteral("停止"));
            control().spinTick();
            QCOMPARE(winsRecorded(), 0.0);
            // The presenter's own stop, a moment later.
            pressWith(stopper, kPersonsPace);
            QVERIFY(!control().isRunning());
        }
        // Either path ends with one tick left; running it records the single win.
        QCOMPARE(control().ticksLeft(), 1);
        control().spinTick();
        QCOMPARE(winsRecorded(), 1.0);
    }

    // Pressing B during a show with fireworks must close the effect window and end the show, while
    // keeping the win.
    void blackingOutEndsTheFireworks() {
        components().panel.disableEffects->setChecked(false);
        QVERIFY(drawButtonHasFocus());
        press(Qt::Key_PageDown);
        press(Qt::Key_PageDown);
        QTRY_COMPARE_WITH_TIMEOUT(components().drawButton->text(), QStringLiteral("开始"), 3000);
        QVERIFY(control().effectWindow() != nullptr);
        QVERIFY(drawButtonHasFocus());
        press(Qt::Key_B);
        // Polls for up to 500 ms for the effect window to go.
        QTRY_VERIFY_WITH_TIMEOUT(control().effectWindow() == nullptr, 500);
        QVERIFY(!control().isShowingWin());
        QCOMPARE(winsRecorded(), 1.0);
    }
};

QTEST_MAIN(ClickerKeysTest)
#include "clicker_keys_test.moc"
