// Whole draws on the stage, driven tick by tick.
#include "draw/draw_control.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "framework/audio/plugin_sound_player.h"
#include "framework/dialogs/notices.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/files/files.h"
#include "framework/widgets/interval_timer.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "support/data_folder.h"
#include "support/recording_sound_player.h"

using namespace rotafor;

namespace {

// Distinct bytes per slot, so any picture read back can be traced to the file of the slot it came
// from.
QByteArray pictureFor(int slot) {
    return QByteArray("picture of slot ") + QByteArray::number(slot);
}

}  // namespace

// Each test writes a settings file and eight slot pictures into a fresh data folder. It then
// builds a StageWindow that logs sound calls and drives DrawControl directly through startRequest,
// stopRequest and spinTick, so most steps do not wait on the timers.
class DrawControlTest : public QObject {
    Q_OBJECT

private:
    // Optional, so init can build a fresh folder and message hook for every test and cleanup can
    // destroy them in a set order.
    std::optional<testing::DataFolder> m_data;
    std::optional<services::ScopedMessageBoxHook> m_messages;
    std::unique_ptr<StageWindow> m_stage;
    // The recording player appends one string per sound call, such as "music <path> -1", "stop" or
    // "win".
    QStringList m_sounds;

    // Effects are switched off at once, so the final tick opens no effect window unless a test
    // turns effects back on.
    StageWindow& startWith(const QString& settings) {
        m_data->writeSettings(settings);
        for (int slot = 1; slot <= 8; ++slot) {
            m_data->writeFile(QStringLiteral("奖品图片/%1.jpg").arg(slot), pictureFor(slot));
        }
        m_stage = std::make_unique<StageWindow>(
            m_data->path(), std::make_unique<testing::RecordingSoundPlayer>(m_sounds));
        components().panel.disableEffects->setChecked(true);
        return *m_stage;
    }

    const StageComponents& components() const { return m_stage->components(); }
    DrawControl& control() const { return m_stage->drawControl(); }
    // Reads the stored win count of a 1-based slot; an empty string means no win was stored for
    // it.
    QString result(int slot) const {
        return QString::fromStdString(
            m_stage->settings().read(settings::keys::kWinCounts[static_cast<size_t>(slot - 1)]));
    }
    // A border style of 2 marks a raised slot; returns the raised slots as 1-based numbers in
    // ascending order.
    QList<int> raisedSlots() const {
        QList<int> raised;
        for (int i = 0; i < 8; ++i) {
            if (components().prizeSlots[static_cast<size_t>(i)]->borderStyle() == 2) {
                raised << i + 1;
            }
        }
        return raised;
    }
    // Ticks until the highlight stands on `slot`.
    void spinTo(int slot) {
        // Eight ticks are a full turn of the wheel, so the loop ends even if the slot is never
        // reached, and the QCOMPARE then fails.
        for (int i = 0; i < 8 && control().currentSlot() != slot; ++i) {
            control().spinTick();
        }
        QCOMPARE(control().currentSlot(), slot);
    }

private slots:
    // Each test starts with an empty sound log, a new data folder and a new message hook.
    void init() {
        m_sounds.clear();
        m_data.emplace();
        m_messages.emplace();
    }
    void cleanup() {
        // The stage goes first, before the hook and the folder it still uses.
        m_stage.reset();
        m_messages.reset();
        m_data.reset();
    }

    void wholeDrawUsesUpTheOnlyPrize() {
        // Only slot 3 has stock, so wherever the spin stands at the stop, the draw must land on 3.
        startWith("[zbt]\r\n一=0\r\n二=0\r\n三=1\r\n");
        const StageComponents& c = components();
        control().startRequest();
        QCOMPARE(c.drawButton->text(), QStringLiteral("停止"));
        QVERIFY(c.stopLabel->isVisibleTo(m_stage.get()));
        QVERIFY(c.startLabel->isHidden());
        // A start sets a 30 ms spin period and a tick budget between 100000 and 130000, and it
        // raises slot 1.
        QCOMPARE(c.spinTimer->period(), 30);
        QVERIFY(control().ticksLeft() >= 100000 && control().ticksLeft() <= 130000);
        QCOMPARE(raisedSlots(), QList<int>{1});

        // The highlighted slot shows an empty picture while the winner box shows that slot's
        // picture; the slot just left gets its file back.
        spinTo(5);
        QCOMPARE(c.prizeSlots[4]->picture(), QByteArray());
        QCOMPARE(c.winner->picture(), pictureFor(5));
        QCOMPARE(c.prizeSlots[3]->picture(), pictureFor(4));  // restored from its file

        // A stop cuts the budget to a single tick and disables the button. The button keeps its
        // stop caption until that tick lands.
        control().stopRequest();
        QCOMPARE(control().ticksLeft(), 1);
        QVERIFY(!c.drawButton->isEnabled());
        QCOMPARE(c.drawButton->text(), QStringLiteral("停止"));
        // The final tick jumps from 5 to 3, restores slot 5, sets the timer period to 0 and stores
        // one win for slot 3.
        control().spinTick();

        QCOMPARE(control().currentSlot(), 3);
        QCOMPARE(c.drawButton->text(), QStringLiteral("开始"));
        QVERIFY(c.drawButton->isEnabled());
        QCOMPARE(c.spinTimer->period(), 0);
        QCOMPARE(c.prizeSlots[2]->picture(), pictureFor(3));
        QCOMPARE(c.prizeSlots[4]->picture(), pictureFor(5));
        QCOMPARE(c.winner->picture(), pictureFor(3));
        QCOMPARE(raisedSlots(), QList<int>{3});
        QVERIFY(c.startLabel->isVisibleTo(m_stage.get()));
        QCOMPARE(result(3), QStringLiteral("1"));
        QVERIFY(m_messages->requests().isEmpty());

        // The win stays on show a second; a press meanwhile is taken by nobody.
        QVERIFY(control().isShowingWin());
        control().startRequest();
        QVERIFY(m_messages->requests().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!control().isShowingWin(), 3000);

        // With the stock gone, the next start only raises a box. Its text has two numbered parts
        // joined by a rule of 28 em dashes, and the button keeps its start caption with the winner
        // box hidden.
        control().startRequest();
        QCOMPARE(m_messages->requests().size(), 1);
        QCOMPARE(m_messages->requests()[0].caption, QStringLiteral("Rotafor信息提示"));
        QCOMPARE(m_messages->requests()[0].flags, 64);
        QVERIFY(
            m_messages->requests()[0].text.startsWith(QStringLiteral("1．如果是第一次运行程序")));
        QVERIFY(m_messages->requests()[0].text.contains(QStringLiteral("\r\n\r\n") +
                                                        QString(28, QChar(0x2014)) +
                                                        QStringLiteral("\r\n\r\n2．")));
        QCOMPARE(c.drawButton->text(), QStringLiteral("开始"));
        QVERIFY(c.winner->isHidden());
    }

    // The tick after a stop restores the slot it leaves from its file and lands on the winner,
    // skipping the slots between; slots 4 and 5 are never highlighted below.
    void stopLandsOnTheWinner_data() {
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<int>("winner");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QList<int>>("table");
        // The first row stops at 3 with only slot 6 stocked, so the draw jumps past 4 and 5. The
        // second stops on the stocked slot 4 itself. In the third, the armed marker makes slot 2
        // win even though slot 8 holds 50.
        QTest::newRow("jumps ahead") << 3 << 6 << false << QList<int>{0, 0, 0, 0, 0, 1, 0, 0};
        QTest::newRow("winner is the slot left")
            << 4 << 4 << false << QList<int>{0, 0, 0, 1, 0, 0, 0, 0};
        QTest::newRow("marker gives the first candidate")
            << 7 << 2 << true << QList<int>{0, 2, 0, 0, 0, 0, 0, 50};
    }
    void stopLandsOnTheWinner() {
        QFETCH(int, stopAt);
        QFETCH(int, winner);
        QFETCH(bool, marker);
        QFETCH(QList<int>, table);
        startWith("[zbt]\r\nlx=真\r\n");
        draw::PrizeTable prizes{};
        std::copy(table.begin(), table.end(), prizes.begin());
        // setTable replaces the table read from the settings with the row's eight counts.
        m_stage->prizeDraw().setTable(prizes);
        if (marker) {
            m_stage->armDrawMarker();
            QVERIFY(components().marker->isVisibleTo(m_stage.get()));
        }
        control().startRequest();
        spinTo(stopAt);
        control().stopRequest();
        control().spinTick();
        QCOMPARE(control().currentSlot(), winner);
        QCOMPARE(raisedSlots(), QList<int>{winner});
        // After the landing every slot shows its own file again, including the slot where the stop
        // was made.
        for (int slot = 1; slot <= 8; ++slot) {
            QCOMPARE(components().prizeSlots[static_cast<size_t>(slot - 1)]->picture(),
                     pictureFor(slot));
        }
        QCOMPARE(components().winner->picture(), pictureFor(winner));
        QCOMPARE(result(winner), QStringLiteral("1"));
        // A landed draw uses up the marker: it is hidden and no longer armed.
        QVERIFY(components().marker->isHidden());
        QVERIFY(!m_stage->prizeDraw().markerArmed());
    }

    void highlightWrapsFromEightToOne() {
        startWith("[zbt]\r\nlx=真\r\n");
        control().startRequest();
        spinTo(8);
        // From slot 8 the next tick goes to 1, giving slot 8 its picture back and blanking slot 1.
        control().spinTick();
        QCOMPARE(control().currentSlot(), 1);
        QCOMPARE(raisedSlots(), QList<int>{1});
        QCOMPARE(components().prizeSlots[7]->picture(), pictureFor(8));
        QCOMPARE(components().prizeSlots[0]->picture(), QByteArray());
    }

    void nextStartRaisesSlotOneBesideTheLastWinner() {
        startWith("[zbt]\r\nlx=真\r\n");
        // Only slot 5 is stocked, so a stop straight after the start lands on 5.
        m_stage->prizeDraw().setTable({0, 0, 0, 0, 1, 0, 0, 0});
        control().startRequest();
        control().stopRequest();
        control().spinTick();
        QCOMPARE(control().currentSlot(), 5);
        // endShow ends the win show at once, so the next press counts as a start.
        control().endShow();
        control().startRequest();
        // The new start raises slot 1 beside slot 5, which stays raised from the last win, and it
        // clears the winner picture.
        QCOMPARE(raisedSlots(), (QList<int>{1, 5}));
        QCOMPARE(components().winner->picture(), QByteArray());
        control().spinTick();  // restores slot 8 from its file, highlights slot 1
        QCOMPARE(raisedSlots(), (QList<int>{1, 5}));
        // The second tick moves the raised highlight to 2, while slot 5 keeps its raised border.
        control().spinTick();
        QCOMPARE(raisedSlots(), (QList<int>{2, 5}));
    }

    void speedZeroNeverTicks() {
        // Speed 0 still switches the button to its stop caption, but it leaves the spin timer at
        // period 0 and inactive.
        startWith("[zbt]\r\nlx=真\r\n滚动速度=0\r\n");
        control().startRequest();
        QCOMPARE(components().drawButton->text(), QStringLiteral("停止"));
        QCOMPARE(components().spinTimer->period(), 0);
        QVERIFY(!components().spinTimer->isActive());
    }

    // A speed of 0 or less keeps the wheel still: the stop (by hand or by the auto-stop)
    // draws nothing, plays no show and leaves the stage at rest, ready for the next start.
    void stillWheelStopsToRestWithoutAWinner_data() {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<bool>("byAutoStop");
        QTest::newRow("0") << "0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("negative") << "-30" << false;
        QTest::newRow("not a number") << "最快" << false;
        QTest::newRow("0, auto-stop") << "0" << true;
    }
    void stillWheelStopsToRestWithoutAWinner() {
        QFETCH(QString, speed);
        QFETCH(bool, byAutoStop);
        startWith("[zbt]\r\nlx=真\r\n自动停止=3\r\n");
        const StageComponents& c = components();
        // Effects are turned on here, so a count of zero below shows that the still stop asked for
        // no show.
        c.panel.disableEffects->setChecked(false);
        c.panel.speed->setText(speed);
        int effects = 0;
        // Counts each effect window the stage asks for and gives back a plain top-level widget.
        control().setEffectFactory([&effects](QWidget* stage) {
            ++effects;
            return new QWidget(stage, Qt::Window);
        });
        control().startRequest();
        QCOMPARE(c.drawButton->text(), QStringLiteral("停止"));
        QVERIFY(!c.spinTimer->isActive());
        // While the still wheel waits, notices are held back.
        QVERIFY(services::noticesHeld());
        if (byAutoStop) {
            // Fires the auto-stop timer's timeout signal directly, in place of waiting the 3
            // seconds.
            QVERIFY(QMetaObject::invokeMethod(c.autoStopTimer, "timeout"));
        } else {
            control().stopRequest();
        }

        QCOMPARE(effects, 0);
        QCOMPARE(c.drawButton->text(), QStringLiteral("开始"));
        QVERIFY(c.drawButton->isEnabled());
        QVERIFY(!control().isRunning());
        QVERIFY(!control().isShowingWin());
        QVERIFY(!control().isShowing());
        QVERIFY(!services::noticesHeld());
        QVERIFY(c.startLabel->isVisibleTo(m_stage.get()));
        QVERIFY(c.stopLabel->isHidden());
        QVERIFY(c.winner->isHidden());
        QCOMPARE(raisedSlots(), QList<int>());
        QVERIFY(!m_sounds.contains(QStringLiteral("win")));
        for (int slot = 1; slot <= 8; ++slot) {
            QCOMPARE(result(slot), QString());
        }
        // The operator learns why, once the stage is at rest.
        QTRY_COMPARE(m_messages->requests().size(), 1);
        QVERIFY(m_messages->requests()[0].text.contains(QStringLiteral("没有抽奖")));

        // The next press starts again; with a speed the wheel turns and lands a win.
        c.panel.speed->setText(QStringLiteral("30"));
        control().startRequest();
        QVERIFY(control().isRunning());
        QCOMPARE(c.spinTimer->period(), 30);
        control().stopRequest();
        control().spinTick();
        QCOMPARE(c.drawButton->text(), QStringLiteral("开始"));
        QCOMPARE(result(control().currentSlot()), QStringLiteral("1"));
        // Only the draw that had a speed asked for an effect.
        QCOMPARE(effects, 1);
    }

    // The other-settings panel is built when it is first shown: until then a draw takes the
    // speed, the automatic stop, the effects switch and the prize-name switch that start-up
    // read from the settings; shown, the panel holds the same values.
    void aPanelNeverShownGivesTheStoredValues_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("autoStop");
        QTest::addColumn<bool>("effectsOff");
        QTest::addColumn<bool>("prizeName");
        QTest::newRow("designed") << "" << 30 << 0 << false << false;
        QTest::newRow("stored")
            << "滚动速度=45\r\n自动停止=2.5\r\n禁用特效=真\r\n显示中奖名称=真\r\n"
            << 45 << 2500 << true << true;
    }
    void aPanelNeverShownGivesTheStoredValues() {
        QFETCH(QString, settings);
        QFETCH(int, speed);
        QFETCH(int, autoStop);
        QFETCH(bool, effectsOff);
        QFETCH(bool, prizeName);
        m_data->writeSettings(QStringLiteral("[zbt]\r\nlx=真\r\n") + settings);
        // Switched on only around this construction, so the other tests still get the panel built
        // at start-up.
        StageWindow::buildPanelWhenFirstShown(true);
        m_stage = std::make_unique<StageWindow>(
            m_data->path(), std::make_unique<testing::RecordingSoundPlayer>(m_sounds));
        StageWindow::buildPanelWhenFirstShown(false);
        // The panel counts as built once a child named 外形框2 exists.
        const auto built = [this] {
            return m_stage->findChild<QWidget*>(QStringLiteral("外形框2")) != nullptr;
        };
        QVERIFY(!built());
        int effects = 0;
        control().setEffectFactory([&effects](QWidget* stage) {
            ++effects;
            return new QWidget(stage, Qt::Window);
        });

        control().startRequest();
        QCOMPARE(components().spinTimer->period(), speed);
        // A stored 2.5 seconds becomes a 2500 ms period; with nothing stored the period stays 0.
        QCOMPARE(components().autoStopTimer->period(), autoStop);
        control().stopRequest();
        control().spinTick();
        QCOMPARE(effects, effectsOff ? 0 : 1);
        // The caption label exists either way; only its visibility follows the prize-name switch.
        const auto* caption = m_stage->findChild<QWidget*>(QStringLiteral("透明标签_中奖名称"));
        QVERIFY(caption != nullptr);
        QCOMPARE(caption->isVisibleTo(m_stage.get()), prizeName);
        QVERIFY(!built());

        m_stage->menu().item(QStringLiteral("其它设置"))->trigger();
        QVERIFY(built());
        const SettingsPanel& panel = components().panel;
        QVERIFY(panel.frame->isVisibleTo(m_stage.get()));
        QCOMPARE(panel.speed->text(), QString::number(speed));
        // The panel shows seconds: 2500 reads back as 2.5, and 0 as a plain "0".
        QCOMPARE(panel.autoStop->text(),
                 autoStop == 0 ? QStringLiteral("0") : QString::number(autoStop / 1000.0));
        QCOMPARE(panel.disableEffects->isChecked(), effectsOff);
        QCOMPARE(panel.showWinnerName->isChecked(), prizeName);
    }

    void autoStopPeriodComesFromTheSeconds() {
        startWith("[zbt]\r\nlx=真\r\n自动停止=2.5\r\n");
        control().startRequest();
        QCOMPARE(components().autoStopTimer->period(), 2500);
        // The timeout acts as a stop: the timer's period goes to 0 and one tick is left.
        QVERIFY(QMetaObject::invokeMethod(components().autoStopTimer, "timeout"));
        QCOMPARE(components().autoStopTimer->period(), 0);
        QCOMPARE(control().ticksLeft(), 1);
    }

    void stopRequestWhileIdleOnlyStopsTheAutoStopTimer() {
        startWith("[zbt]\r\nlx=真\r\n");
        // Without a running spin, a stop only zeroes the auto-stop timer; the button keeps its
        // start caption.
        components().autoStopTimer->setPeriod(5000);
        control().stopRequest();
        QCOMPARE(components().autoStopTimer->period(), 0);
        QCOMPARE(components().drawButton->text(), QStringLiteral("开始"));
        QVERIFY(!control().isRunning());
    }

    // A bouncing remote or a double click: the second press neither starts a new spin nor
    // ends the fireworks, before or after the final tick.
    void secondPressOnStopIsTakenByNobodyWhileTheWinIsOnShow() {
        startWith("[zbt]\r\nlx=真\r\n");
        components().panel.disableEffects->setChecked(false);
        QPointer<QWidget> effect;
        control().setEffectFactory([&effect](QWidget* stage) {
            effect = new QWidget(stage, Qt::Window);
            return effect.data();
        });
        control().startRequest();
        control().stopRequest();
        // The effect window already exists after the stop, before the final tick has landed.
        QVERIFY(effect);
        control().stopRequest();  // the caption still reads 停止
        QVERIFY(effect);
        QVERIFY(!control().isRunning());
        // The second stop changes nothing: the effect is still alive and one tick is still left.
        QCOMPARE(control().ticksLeft(), 1);

        control().spinTick();
        QVERIFY(effect);
        // Neither a start request nor a real button click during the show closes the effect or
        // starts a spin, and only one win is stored in all.
        control().startRequest();
        components().drawButton->click();
        QVERIFY(effect);
        QVERIFY(!control().isRunning());
        double wins = 0;
        for (int slot = 1; slot <= 8; ++slot) {
            wins += result(slot).toDouble();
        }
        QCOMPARE(wins, 1.0);

        // The fireworks end on their own time, and the stage takes presses again.
        QSignalSpy ended(&control(), &DrawControl::showEnded);
        // showEnded arrives within the effect duration plus two seconds, and by then the effect
        // window is gone, so the QPointer is null.
        QVERIFY(ended.wait(DrawControl::kEffectMilliseconds + 2000));
        QVERIFY(!effect);
        control().startRequest();
        QVERIFY(control().isRunning());
    }

    // A notice (an ignored file, a refused picture) never opens a box in front of the
    // audience: it waits for the final tick and the end of the fireworks, then shows once.
    // The program's own sound on a machine that has no sound output (no device or no sound
    // server, as on the test machines): the operator hears of it once, after the first show,
    // never during the draw.
    void noSoundIsToldOnceAfterTheShow() {
        m_data->writeSettings(QStringLiteral("[zbt]\r\nlx=真\r\n"));
        // Built with the real plugin player instead of the recording one, so that its sound output
        // can be probed.
        m_stage = std::make_unique<StageWindow>(m_data->path());
        m_stage->show();
        auto& sound = dynamic_cast<services::PluginSoundPlayer&>(m_stage->sound());
        sound.connectToOutput();
        // Skipped where a sound output exists, since the notice depends on the loaded player
        // lacking one.
        if (sound.loadedPlayer() == nullptr || !sound.loadedPlayer()->lacksOutput()) {
            QSKIP("this machine has a sound output");
        }
        components().panel.disableEffects->setChecked(true);
        // A 60000 ms period keeps the timer from ticking during these short waits, so only the
        // hand-made final tick moves the wheel.
        components().panel.speed->setText(QStringLiteral("60000"));
        auto told = [this] {
            int count = 0;
            for (const services::MessageBoxRequest& request : m_messages->requests()) {
                count += request.text.startsWith(QStringLiteral("没有声音：")) ? 1 : 0;
            }
            return count;
        };
        for (int draw = 1; draw <= 2; ++draw) {
            // The notice is due only after the first show; in the second round the count must stay
            // at 1 throughout.
            const int before = draw == 1 ? 0 : 1;
            control().startRequest();
            QTest::qWait(100);
            QCOMPARE(told(), before);
            control().stopRequest();
            control().spinTick();  // the final tick: the win sound
            QVERIFY(control().isShowing());
            QTest::qWait(100);
            QCOMPARE(told(), before);
            QTRY_VERIFY_WITH_TIMEOUT(!control().isShowing(), 3000);
            QTRY_COMPARE(told(), 1);
        }
        QTest::qWait(100);
        QCOMPARE(told(), 1);
    }

    void noticesWaitUntilTheDrawAndItsShowHaveEnded() {
        startWith("[zbt]\r\nlx=真\r\n");
        components().panel.disableEffects->setChecked(false);
        QPointer<QWidget> effect;
        control().setEffectFactory([&effect](QWidget* stage) {
            effect = new QWidget(stage, Qt::Window);
            return effect.data();
        });
        const QString text = QStringLiteral("图片无法显示");
        auto shown = [&] {
            int count = 0;
            for (const services::MessageBoxRequest& request : m_messages->requests()) {
                count += request.text == text ? 1 : 0;
            }
            return count;
        };
        control().startRequest();
        // isShowing is already true while the wheel spins, so a notice posted now is held.
        QVERIFY(control().isShowing());
        services::postNotice(text);
        QTest::qWait(100);
        QCOMPARE(shown(), 0);
        control().stopRequest();
        // With the default speed the spin timer makes the final tick itself; the start caption
        // coming back shows that it has landed.
        QTRY_COMPARE(components().drawButton->text(), QStringLiteral("开始"));  // final tick
        QVERIFY(effect && effect->isVisible());
        QVERIFY(control().isShowing());
        services::postNotice(text);
        QTest::qWait(100);
        QCOMPARE(shown(), 0);
        effect->hide();  // Esc
        // Ending the show lets the held notice appear; the two postings of the same text come up
        // as a single box.
        QTRY_VERIFY(!control().isShowing());
        QTRY_COMPARE(shown(), 1);
        QTest::qWait(100);
        QCOMPARE(shown(), 1);

        // Without fireworks the notice follows the quiet second after the final tick (made
        // here by hand).
        components().panel.disableEffects->setChecked(true);
        components().panel.speed->setText(QStringLiteral("60000"));
        control().startRequest();
        services::postNotice(text);
        control().stopRequest();
        QTest::qWait(100);
        QCOMPARE(shown(), 1);
        control().spinTick();
        QVERIFY(control().isShowing());
        QTest::qWait(100);
        QCOMPARE(shown(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!control().isShowing(), 3000);
        // The quiet second after the final tick ends the show, and the held notice then follows as
        // the second box.
        QTRY_COMPARE(shown(), 2);
    }

    void unstoppedSpinEndsWithAWinnerFromTheCandidates() {
        // Only slot 7 is stocked, so letting the budget run out lands the draw on 7 with no stop
        // pressed.
        startWith("[zbt]\r\n一=0\r\n二=0\r\n三=0\r\n四=0\r\n五=0\r\n六=0\r\n七=2\r\n");
        control().startRequest();
        while (control().ticksLeft() > 0) {
            control().spinTick();
        }
        QCOMPARE(control().currentSlot(), 7);
        QCOMPARE(result(7), QStringLiteral("1"));
        QVERIFY(!control().isRunning());
        QCOMPARE(components().drawButton->text(), QStringLiteral("开始"));
        // The next press starts a new draw instead of being taken as a stop.
        control().endShow();
        control().startRequest();
        QVERIFY(control().isRunning());
    }

    void unstoppedSpinWithNothingLeftStopsWithoutWinner() {
        startWith("[zbt]\r\n一=0\r\n二=1\r\n");
        control().startRequest();
        // The stock is taken away while the wheel spins.
        QVERIFY(!m_stage->settings().write(settings::keys::kPrizeNumbers[1], "0"));
        while (control().ticksLeft() > 0) {
            control().spinTick();
        }
        QCOMPARE(components().drawButton->text(), QStringLiteral("开始"));
        QCOMPARE(components().spinTimer->period(), 0);
        QCOMPARE(result(2), QString());
        QCOMPARE(m_messages->requests().size(), 1);
        QVERIFY(!control().isRunning());
    }

    void musicPlaysFromTheStartToTheStopAndTheWinSoundAtTheFinalTick() {
        startWith("[zbt]\r\nlx=真\r\n");
        const QString music = m_data->filePath(QStringLiteral("wav/bjyy.mp3"));
        control().startRequest();
        // The start plays the background music from wav/bjyy.mp3 with the argument -1, the stop
        // stops it, and the final tick plays the win sound.
        QCOMPARE(m_sounds, QStringList{"music " + music + " -1"});
        spinTo(6);
        QCOMPARE(m_sounds.size(), 1);
        control().stopRequest();
        QCOMPARE(m_sounds, (QStringList{"music " + music + " -1", "stop"}));
        control().spinTick();
        QCOMPARE(m_sounds, (QStringList{"music " + music + " -1", "stop", "win"}));
        QCOMPARE(components().drawButton->text(), QStringLiteral("开始"));
    }

    void musicSwitchedOffLeavesOnlyTheWinSound() {
        startWith("[zbt]\r\nlx=真\r\n背景音乐=假\r\n");
        control().startRequest();
        QCOMPARE(m_sounds, QStringList());
        control().stopRequest();
        control().spinTick();
        // With the music off, the stop still sends its stop call before the win sound.
        QCOMPARE(m_sounds, (QStringList{"stop", "win"}));
    }

    // The slot the highlight leaves is read again from its file: a picture replaced on disk
    // during the spin shows at once.
    void eachTickRestoresTheSlotItLeavesFromItsFile() {
        startWith("[zbt]\r\nlx=真\r\n");
        control().startRequest();
        spinTo(4);
        // Slot 4's file is rewritten while it is highlighted, so leaving it reads the new bytes; a
        // removed file then leaves slot 5 empty.
        m_data->writeFile(QStringLiteral("奖品图片/4.jpg"), "a new picture for slot 4");
        control().spinTick();
        QCOMPARE(components().prizeSlots[3]->picture(), QByteArray("a new picture for slot 4"));
        QFile::remove(m_data->filePath(QStringLiteral("奖品图片/5.jpg")));
        control().spinTick();
        QCOMPARE(components().prizeSlots[4]->picture(), QByteArray());
    }

    // The stock was lowered during the spin: the stop finds nothing to draw, says so and the
    // wheel goes on spinning.
    void stopWithNothingLeftShowsTheMessageAndKeepsSpinning() {
        startWith("[zbt]\r\n一=0\r\n二=1\r\n");
        control().startRequest();
        spinTo(3);
        // The stock goes to 0 after the start, so the stop shows one box and leaves everything as
        // it was during the spin. The budget stays above one tick with a 30 ms timer and a live
        // stop button, and no stop sound is played.
        QVERIFY(!m_stage->settings().write(settings::keys::kPrizeNumbers[1], "0"));
        control().stopRequest();
        QCOMPARE(m_messages->requests().size(), 1);
        QCOMPARE(m_messages->requests()[0].caption, QStringLiteral("Rotafor信息提示"));
        QVERIFY(control().isRunning());
        QVERIFY(control().ticksLeft() > 1);
        QCOMPARE(components().drawButton->text(), QStringLiteral("停止"));
        QVERIFY(components().drawButton->isEnabled());
        QCOMPARE(components().spinTimer->period(), 30);
        QVERIFY(components().stopLabel->isVisibleTo(m_stage.get()));
        QVERIFY(!m_sounds.contains(QStringLiteral("stop")));
        // The next tick just moves on to slot 4, and no win is stored for slot 2.
        control().spinTick();
        QCOMPARE(control().currentSlot(), 4);
        QCOMPARE(result(2), QString());
    }

    // Whatever took the keyboard, the focus keeper gives it back to the draw button, so
    // the key that presses a button runs the draw.
    void focusKeeperHandsTheKeyboardBackToTheDrawButton() {
        startWith("[zbt]\r\nlx=真\r\n");
        m_stage->show();
        QVERIFY(QTest::qWaitForWindowActive(m_stage.get()));
        // The keeper runs every 200 ms and is active as soon as the stage is shown.
        QCOMPARE(components().focusKeeper->interval(), 200);
        QVERIFY(components().focusKeeper->isActive());
        QLineEdit* elsewhere = components().panel.speed;
        components().panel.frame->show();
        elsewhere->setFocus();
        QVERIFY(elsewhere->hasFocus());
        QTRY_VERIFY_WITH_TIMEOUT(components().drawButton->hasFocus(), 2000);
        // Space on whatever holds the focus now presses the draw button, which starts a spin.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(components().drawButton->text(), QStringLiteral("停止"));
    }

    // A second stop while stopping (the hot key, when the button is already disabled) finds
    // the stock gone: the final tick has no candidate to stop on.
    void finalTickWithNoCandidatesEndsWithoutWinner() {
        startWith("[zbt]\r\n一=0\r\n二=1\r\n");
        control().startRequest();
        spinTo(4);
        control().stopRequest();
        QCOMPARE(control().ticksLeft(), 1);
        QVERIFY(!m_stage->settings().write(settings::keys::kPrizeNumbers[1], "0"));
        // What the second stop did before it waited for the show: the list built again.
        QCOMPARE(m_stage->prizeDraw().buildCandidates(), 0);

        // The final tick stays on slot 4 and restores its picture, but stores nothing. Every box
        // raised carries the no-stock text.
        control().spinTick();

        QCOMPARE(control().currentSlot(), 4);
        QCOMPARE(components().drawButton->text(), QStringLiteral("开始"));
        QVERIFY(components().drawButton->isEnabled());
        QCOMPARE(components().spinTimer->period(), 0);
        QCOMPARE(components().prizeSlots[3]->picture(), pictureFor(4));
        for (int slot = 1; slot <= 8; ++slot) {
            QCOMPARE(result(slot), QString());
        }
        QVERIFY(!control().isRunning());
        QVERIFY(!m_messages->requests().isEmpty());
        for (const auto& message : m_messages->requests()) {
            QVERIFY(message.text.startsWith(QStringLiteral("1．如果是第一次运行程序")));
        }
    }

    void spaceOnTheFocusedButtonRunsTheDraw() {
        startWith("[zbt]\r\nlx=真\r\n");
        m_stage->show();
        QVERIFY(QTest::qWaitForWindowActive(m_stage.get()));
        // Firing the keeper's timeout by hand moves the focus to the draw button without waiting
        // the 200 ms.
        QVERIFY(QMetaObject::invokeMethod(components().focusKeeper, "timeout"));
        QTRY_VERIFY(components().drawButton->hasFocus());
        QTest::keyClick(components().drawButton, Qt::Key_Space);
        QCOMPARE(components().drawButton->text(), QStringLiteral("停止"));
    }
};

// The test class is declared in this file, so the moc output for it is included below.
QTEST_MAIN(DrawControlTest)
#include "draw_control_test.moc"
