/*
 * Checks FireworkEffect, the layer that lays a firework show over a "stage" window, by driving it
 * through Qt Test against a real shown window. init builds a fresh frameless red stage that covers
 * the screen, and cleanup destroys it, so each test starts from the same state. Tests that need a
 * smaller stage move it, and FireworkEffect then adds a SurroundWindow that carries the show over
 * the rest of the screen. The tests check geometry, click-through and focus, the Escape key,
 * deletion at awkward moments, and the choice of show from a drawn number. Pixel checks use either
 * widget grabs or screen grabs, and a FixedClock gives exact control over time.
 */
#include "draw/fireworks/firework_effect.h"

#include <set>

#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "bright_pixels.h"
#include "draw/fireworks/firework_widget.h"
#include "draw/fireworks/surround_window.h"
#include "tests/draw/fixed_clock.h"

using rotafor::fireworks::FireworkEffect;
using rotafor::fireworks::FireworkWidget;
using rotafor::fireworks::Show;
using rotafor::fireworks::SurroundWindow;
using rotafor::testing::FixedClock;

// Show must be a registered metatype so that it can serve as a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(rotafor::fireworks::Show)

namespace {

// Chooses between deleting the effect at once and deleting it from the event loop in the deletion
// test.
enum class Deletion { Delete, DeleteLater };

// Sets the widget's Window palette colour and turns on autofill, so every grab shows a solid
// colour wherever nothing else paints.
void paint(QWidget& stage, QColor colour) {
    QPalette palette = stage.palette();
    palette.setColor(QPalette::Window, colour);
    stage.setPalette(palette);
    stage.setAutoFillBackground(true);
}
// Chooses when the effect is destroyed: from a slot on the show's own frame signal, from a timer
// inside a nested event loop, or synchronously right after show().
enum class Moment { OwnFrame, NestedEventLoop, RightAfterShow };

}  // namespace

// Both enums are QTest data columns, so they need metatype registration at global scope.
Q_DECLARE_METATYPE(Deletion)
Q_DECLARE_METATYPE(Moment)

class FireworkEffectTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, so every test starts with a new full-screen stage that has
    // no children.
    void init() {
        // Frameless like the stage, so that it can cover the screen exactly.
        stage_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        paint(*stage_, Qt::red);
        // Covering the whole screen means the effect needs no surround window unless a test
        // shrinks the stage.
        stage_->setGeometry(stage_->screen()->geometry());
        stage_->show();
        // Waiting for exposure makes sure that later grabs and geometry checks see a mapped
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(stage_.get()));
    }

    // Destroying the stage also destroys every child created with new in a test, effects included.
    void cleanup() { stage_.reset(); }

    void isALayerOverTheWholeStageThatClicksGoThrough() {
        // The button becomes a child before the effect does, so the effect ends up stacked above
        // it.
        auto* stop = new QPushButton(QStringLiteral("停止"), stage_.get());
        stop->setGeometry(100, 100, 96, 112);
        stop->show();
        FireworkEffect effect(stage_.get(), Show::Peony, 1);
        effect.show();
        QVERIFY(!effect.isWindow());
        QCOMPARE(effect.parentWidget(), stage_.get());
        QCOMPARE(effect.geometry(), stage_->rect());
        QCOMPARE(effect.fireworks()->geometry(), effect.rect());
        QVERIFY(effect.fireworks()->isAnimating());
        // Above every other part of the stage, yet the press reaches the button below.
        QCOMPARE(stage_->children().last(), &effect);
        QCOMPARE(stage_->childAt(150, 150), stop);
        QCOMPARE(effect.focusPolicy(), Qt::NoFocus);
        QCOMPARE(effect.fireworks()->focusPolicy(), Qt::NoFocus);
        QVERIFY(effect.surround() == nullptr);  // the stage covers the screen
    }

    void itFollowsTheStageWhenTheStageIsResized() {
        FireworkEffect effect(stage_.get(), Show::Peony, 1);
        effect.show();
        stage_->resize(500, 400);
        QCOMPARE(effect.geometry(), QRect(0, 0, 500, 400));
        QCOMPARE(effect.fireworks()->size(), QSize(500, 400));
        // The show stays laid out for the screen.
        QCOMPARE(effect.fireworks()->simulation().width(), stage_->screen()->geometry().width());
    }

    void aStageSmallerThanTheScreenGetsAWindowAroundIt() {
        stage_->setGeometry(40, 30, 500, 400);
        FireworkEffect effect(stage_.get(), Show::Peony, 1);
        effect.show();
        SurroundWindow* surround = effect.surround();
        QVERIFY(surround != nullptr);
        QVERIFY(surround->isVisible());
        QVERIFY(surround->isWindow());
        const QRect screen = stage_->screen()->geometry();
        QCOMPARE(surround->geometry(), screen);
        // With the stage at (40,30) and 500x400, the covered area is the screen with that
        // rectangle cut out, a frame shape around the stage.
        QCOMPARE(surround->coveredArea(), QRegion(screen) - QRegion(40, 30, 500, 400));
        // The mask equals the covered area, so the surround window never paints over the stage or
        // sits over it.
        QCOMPARE(surround->mask(), surround->coveredArea());
        for (const Qt::WindowType flag :
             {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus,
              Qt::WindowTransparentForInput}) {
            QVERIFY(surround->windowFlags().testFlag(flag));
        }
        QVERIFY(surround->testAttribute(Qt::WA_ShowWithoutActivating));
        // The stage's window is the transient parent, which ties the surround to the stage window
        // rather than leaving it free-standing.
        QVERIFY(surround->windowHandle()->transientParent() == stage_->windowHandle());
        // The layer and the window show the same show, which is laid out for the screen.
        QCOMPARE(effect.fireworks()->showOrigin(), QPoint(-40, -30));

        // Hidden with the layer (Esc), and gone when the stage covers the screen again.
        effect.hide();
        // QTRY polls events, so removal of the surround may happen later than hide() returns.
        QTRY_VERIFY(effect.surround() == nullptr);
        effect.show();
        QVERIFY(effect.surround() != nullptr);
        // Once the stage covers the screen again there is nothing left to surround.
        stage_->setGeometry(screen);
        QTRY_VERIFY(effect.surround() == nullptr);
    }

    // One row per stage kind; only the windowed row gets a surround window.
    void escapeEndsItAndTheStageKeepsTheKeyboard_data() {
        QTest::addColumn<bool>("stageCoversScreen");
        QTest::newRow("full screen") << true;
        QTest::newRow("window") << false;
    }

    void escapeEndsItAndTheStageKeepsTheKeyboard() {
        QFETCH(bool, stageCoversScreen);
        if (!stageCoversScreen) {
            // A stage smaller than the screen makes the effect create a surround window.
            stage_->setGeometry(20, 20, 400, 300);
        }
        auto* drawButton = new QPushButton(QStringLiteral("开始"), stage_.get());
        drawButton->show();
        // The stage must really be active, otherwise the focus checks below would prove nothing.
        stage_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(stage_.get()));
        drawButton->setFocus();
        FireworkEffect effect(stage_.get(), Show::Willow, 1);
        effect.show();
        // There is a surround exactly when the stage does not cover the screen.
        QCOMPARE(effect.surround() == nullptr, stageCoversScreen);
        QVERIFY(stage_->isActiveWindow());
        // Showing the effect must leave keyboard focus on the button it had before.
        QCOMPARE(QApplication::focusWidget(), drawButton);

        // Other keys leave the show running.
        QTest::keyClick(stage_.get(), Qt::Key_Space);
        // Shift+Q and Space both reach the stage, and neither may end the show.
        QTest::keyClick(stage_.get(), Qt::Key_Q, Qt::ShiftModifier);
        QVERIFY(effect.isVisible());

        // Escape goes to the focused button, not to the effect, and the effect still hides and
        // stops animating.
        QTest::keyClick(drawButton, Qt::Key_Escape);
        QVERIFY(!effect.isVisible());
        QVERIFY(!effect.fireworks()->isAnimating());
        QVERIFY(effect.surround() == nullptr);
        QVERIFY(stage_->isVisible());
        // After Escape, focus is still on the button that had it before the show.
        QCOMPARE(QApplication::focusWidget(), drawButton);
    }

    // Three moments times two kinds of deletion give six rows.
    void deletingItAtAnyMomentIsSafe_data() {
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<Deletion>("deletion");
        for (const auto& [name, moment] : {std::pair{"own frame", Moment::OwnFrame},
                                           std::pair{"nested loop", Moment::NestedEventLoop},
                                           std::pair{"right after show", Moment::RightAfterShow}}) {
            QTest::addRow("%s, delete", name) << moment << Deletion::Delete;
            QTest::addRow("%s, deleteLater", name) << moment << Deletion::DeleteLater;
        }
    }

    void deletingItAtAnyMomentIsSafe() {
        QFETCH(Moment, moment);
        QFETCH(Deletion, deletion);
        // The QPointer turns null once the effect is destroyed, whether by delete or deleteLater.
        QPointer<FireworkEffect> window = new FireworkEffect(stage_.get(), Show::Shapes, 2);
        const auto destroy = [&window, deletion] {
            // Does nothing once the effect is gone, so a late call cannot touch it.
            if (window.isNull()) {
                return;
            }
            if (deletion == Deletion::Delete) {
                delete window.data();
            } else {
                window->deleteLater();
            }
        };
        window->show();
        switch (moment) {
            case Moment::OwnFrame:
                // The stage is the connection context, so the slot runs inside the frame signal of
                // the widget that the effect owns and deletes it from there.
                connect(window->fireworks(), &FireworkWidget::advanced, stage_.get(), destroy);
                break;
            case Moment::RightAfterShow:
                destroy();
                break;
            case Moment::NestedEventLoop: {
                // Like the stop of a draw: wait while events go on, then clean up.
                QEventLoop wait;
                // The effect is destroyed at 200 ms while the nested loop keeps processing events,
                // and the loop ends at 400 ms.
                QTimer::singleShot(200, stage_.get(), destroy);
                QTimer::singleShot(400, &wait, &QEventLoop::quit);
                wait.exec();
                break;
            }
        }
        // Polls until deleteLater, if used, has been processed.
        QTRY_VERIFY(window.isNull());
        // Five frame periods give any pending frame timer the chance to fire after deletion; the
        // stage must survive that.
        QTest::qWait(5 * FireworkWidget::kFrameMilliseconds);
        QVERIFY(stage_->isVisible());
    }

    void theStageTakesItsWindowAlong() {
        // The effect is a child of the stage, so destroying the stage deletes it too and nulls the
        // guard.
        QPointer<FireworkEffect> window = new FireworkEffect(stage_.get(), Show::Peony, 2);
        window->show();
        stage_.reset();
        QVERIFY(window.isNull());
    }

    // Each drawn number from 4 to 6 maps to exactly one show.
    void theDrawnNumberPicksTheShow_data() {
        QTest::addColumn<int>("drawn");
        QTest::addColumn<Show>("show");
        QTest::newRow("4") << 4 << Show::Peony;
        QTest::newRow("5") << 5 << Show::Willow;
        QTest::newRow("6") << 6 << Show::Shapes;
    }

    void theDrawnNumberPicksTheShow() {
        QFETCH(int, drawn);
        QFETCH(Show, show);
        std::vector<std::pair<int, int>> asked;
        // Records each range the effect asks for and returns the number fixed for the row.
        const FireworkEffect::RandomNumber random = [&asked, drawn](int low, int high) {
            asked.emplace_back(low, high);
            return drawn;
        };
        FireworkEffect window(stage_.get(), random);
        QCOMPARE(window.fireworkShow(), show);
        // The effect must ask exactly once, for the range 4 to 6.
        QCOMPARE(asked, (std::vector<std::pair<int, int>>{{4, 6}}));
    }

    void theTickSeededChoiceGivesOnlyTheThreeShows() {
        std::set<Show> seen;
        const FireworkEffect::RandomNumber random = FireworkEffect::tickSeededRandom();
        // Three hundred draws make it very likely that all three numbers come up if the source
        // really covers 4 to 6.
        for (int i = 0; i < 300; ++i) {
            const int drawn = random(4, 6);
            QVERIFY(drawn >= 4 && drawn <= 6);
            seen.insert(FireworkEffect::showForNumber(drawn));
        }
        QCOMPARE(seen, (std::set<Show>{Show::Peony, Show::Willow, Show::Shapes}));
        // The constructor that takes only the stage must also land on one of the three shows.
        FireworkEffect window(stage_.get());
        QVERIFY(seen.contains(window.fireworkShow()));
    }

    void aSecondIntoTheShowItSparklesOverTheStageAsItIsNow_data() {
        QTest::addColumn<Show>("show");
        QTest::newRow("peony") << Show::Peony;
        QTest::newRow("willow") << Show::Willow;
        QTest::newRow("shapes") << Show::Shapes;
    }

    void aSecondIntoTheShowItSparklesOverTheStageAsItIsNow() {
        QFETCH(Show, show);
        FireworkEffect effect(stage_.get(), show, 4);
        effect.show();
        // advance takes a step rather than a time, so subtracting the time already played lands at
        // 1.1 s; for example, 0.02 s played gives a step of 1.08 s.
        effect.fireworks()->advance(1.1 - effect.fireworks()->simulation().elapsed());
        // The winner lands while the show goes on: the stage under it is the stage of now.
        paint(*stage_, Qt::darkGreen);
        const QImage frame = stage_->grab().toImage();
        QCOMPARE(frame.pixelColor(0, 0), QColor(Qt::darkGreen));
        QVERIFY(brightPixels(frame) > 50);
    }

    // What reaches the screen, not a fresh rendering of the widgets.
    void aPartOfTheStageThatChangesDuringTheShowIsSeenAtOnce() {
        // The blue widget spans (20,20) to (80,60), so (40,30) lies inside it.
        auto* winner = new QWidget(stage_.get());
        winner->setGeometry(20, 20, 60, 40);
        paint(*winner, Qt::blue);
        winner->show();
        FireworkEffect effect(stage_.get(), Show::Peony, 4);
        effect.show();
        // Grabs what the screen shows of the stage window, not a fresh widget render, so stale
        // layer content would show up here.
        const auto onScreen = [this](QPoint at) {
            return stage_->screen()->grabWindow(stage_->winId()).toImage().pixelColor(at);
        };
        QTRY_COMPARE(onScreen({40, 30}), QColor(Qt::blue));
        // Lets ten frames pass so the checks below run while the show is animating.
        QTest::qWait(10 * FireworkWidget::kFrameMilliseconds);
        QVERIFY(effect.fireworks()->isAnimating());
        paint(*winner, Qt::darkGreen);
        QTRY_COMPARE(onScreen({40, 30}), QColor(Qt::darkGreen));
        // After the move to x=200, point (40,30) shows the red stage, and point (220,30) lies
        // inside the moved widget at 200 to 260.
        winner->move(200, 20);
        QTRY_COMPARE(onScreen({40, 30}), QColor(Qt::red));
        QTRY_COMPARE(onScreen({220, 30}), QColor(Qt::darkGreen));
    }

    // What reaches the screen at the end: the stage alone, every spark cleared.
    void atTheEndOfItsLengthTheStageIsSeenAlone() {
        FixedClock clock;
        // The effect reads time from this clock, so the show moves only when the test moves
        // clock.value.
        FireworkEffect effect(stage_.get(), Show::Willow, 4, &clock);
        effect.show();
        // Moves the clock in 100 ms steps and waits until the widget has played up to each step;
        // 1e-6 absorbs rounding of the milliseconds-to-seconds division.
        const auto playUntil = [&clock, &effect](std::uint32_t milliseconds) {
            while (clock.value < milliseconds) {
                clock.value = std::min<std::uint32_t>(clock.value + 100, milliseconds);
                QTRY_VERIFY(effect.fireworks()->playedSeconds() >= clock.value / 1000.0 - 1e-6);
            }
        };
        const auto onScreen = [this] {
            return stage_->screen()->grabWindow(stage_->winId()).toImage();
        };
        playUntil(1500);
        QTRY_VERIFY(brightPixels(onScreen()) > 50);
        // Runs the clock to the full length of the effect, after which the show must stop on its
        // own.
        playUntil(FireworkEffect::kLengthMilliseconds);
        QTRY_VERIFY(!effect.fireworks()->isAnimating());
        // Stopping the animation does not hide the layer.
        QVERIFY(effect.isVisible());
        QTRY_COMPARE(brightPixels(onScreen()), 0);
        const QImage stage = onScreen();
        // Every pixel must be the stage's red, so no faint spark remnant is left anywhere.
        for (int y = 0; y < stage.height(); ++y) {
            for (int x = 0; x < stage.width(); ++x) {
                QCOMPARE(stage.pixelColor(x, y), QColor(Qt::red));
            }
        }
    }

    void theWindowAroundTheStageCarriesTheShowOn() {
        // A stage in the top-left corner, the show spread over the whole screen.
        const QRect screen = stage_->screen()->geometry();
        // Half the screen size from the screen's top-left corner leaves most of the screen to the
        // surround window.
        stage_->setGeometry(QRect(screen.topLeft(), screen.size() / 2));
        FireworkEffect effect(stage_.get(), Show::Peony, 4);
        effect.show();
        QVERIFY(effect.surround() != nullptr);
        // Jumps to 1.4 s of show time, with the step computed from the time already played.
        effect.fireworks()->advance(1.4 - effect.fireworks()->simulation().elapsed());
        const QImage around = effect.surround()->grab().toImage();
        const QImage inside = stage_->grab().toImage();
        QVERIFY2(brightPixels(around) > 50, "no sparks around the stage");
        // Each part shows its own share of the one show.
        int sparksAroundOutsideStage = 0;
        // Counts pixels with gray and alpha above 200 outside the stage rectangle. That count must
        // match brightPixels over the whole surround grab, so no counted spark falls within the
        // stage's area.
        for (int y = 0; y < around.height(); ++y) {
            for (int x = 0; x < around.width(); ++x) {
                const QRgb pixel = around.pixel(x, y);
                if (qGray(pixel) > 200 && qAlpha(pixel) > 200 &&
                    !stage_->geometry().contains(x, y)) {
                    ++sparksAroundOutsideStage;
                }
            }
        }
        QCOMPARE(sparksAroundOutsideStage, brightPixels(around));
        // Inside the stage, the corner still shows the stage's own red.
        QCOMPARE(inside.pixelColor(0, 0), QColor(Qt::red));
    }

private:
    // Owns the stage window for one test; init creates it and cleanup destroys it.
    std::unique_ptr<QWidget> stage_;
};

QTEST_MAIN(FireworkEffectTest)
#include "firework_effect_test.moc"
