/*
 * Exercises EffectWindow, a frameless top-level window owned by a stage widget, which covers the
 * stage's screen and runs a FireworkWidget animation. Each test gets a fresh, exposed stage. The
 * window plays one of three shows, either given or picked by a random-number function over 4 to 6.
 * It closes on Escape whichever of the two windows is active, and it may be deleted at once or
 * later at several moments of its animation while the stage stays up.
 */
#include "draw/fireworks/effect_window.h"

#include <set>

#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "bright_pixels.h"
#include "draw/fireworks/firework_widget.h"

using rotafor::fireworks::EffectWindow;
using rotafor::fireworks::FireworkWidget;
using rotafor::fireworks::Show;

// Registered so Show values can travel through QFETCH data columns.
Q_DECLARE_METATYPE(rotafor::fireworks::Show)

namespace {

// How and when the deletion test destroys the window: at once or through the event loop, and from
// a frame of its own animation, inside a nested event loop, or straight after show.
enum class Deletion { Delete, DeleteLater };
enum class Moment { OwnFrame, NestedEventLoop, RightAfterShow };

}  // namespace

Q_DECLARE_METATYPE(Deletion)
Q_DECLARE_METATYPE(Moment)

class EffectWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        stage_ = std::make_unique<QWidget>();
        stage_->resize(640, 480);
        stage_->show();
        // Waits for exposure so window activation and screen geometry are settled before a test
        // uses them.
        QVERIFY(QTest::qWaitForWindowExposed(stage_.get()));
    }

    // Destroying the stage also destroys any effect window still parented to it.
    void cleanup() { stage_.reset(); }

    void isAFramelessWindowOfTheStageCoveringItsScreen() {
        EffectWindow window(stage_.get(), Show::Peony, 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.isWindow());
        QCOMPARE(window.parentWidget(), stage_.get());
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!window.isModal());
        QVERIFY(!window.testAttribute(Qt::WA_DeleteOnClose));
        // The window spans the whole screen the stage is on, not the stage's own 640 by 480 area.
        QCOMPARE(window.geometry(), stage_->screen()->geometry());
        QCOMPARE(window.fireworks()->geometry(), window.rect());
        QVERIFY(window.fireworks()->isAnimating());
    }

    void escapeClosesIt_data() {
        QTest::addColumn<bool>("windowActive");
        QTest::newRow("stage active") << false;
        QTest::newRow("effect window active") << true;
    }

    void escapeClosesIt() {
        QFETCH(bool, windowActive);
        EffectWindow window(stage_.get(), Show::Willow, 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* active = windowActive ? static_cast<QWidget*>(&window) : stage_.get();
        active->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(active));
        // Both rows send Escape; the stage row shows the key also closes the window when the
        // effect window is not active.
        QTest::keyClick(active, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.fireworks()->isAnimating());
        QVERIFY(stage_->isVisible());
    }

    void otherKeysLeaveItOpen() {
        EffectWindow window(stage_.get(), Show::Willow, 1);
        window.show();
        stage_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(stage_.get()));
        QTest::keyClick(stage_.get(), Qt::Key_Space);
        // Space and Shift+Q go to the stage, and neither may hide the window.
        QTest::keyClick(stage_.get(), Qt::Key_Q, Qt::ShiftModifier);
        QVERIFY(window.isVisible());
    }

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
        // The QPointer turns null once the window is destroyed by any route, which the checks
        // below wait for.
        QPointer<EffectWindow> window = new EffectWindow(stage_.get(), Show::Shapes, 2);
        const auto destroy = [&window, deletion] {
            // Skips a window that is already gone, so the lambda never deletes twice.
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
                // The stage is the connection's context, so the slot runs from the fireworks
                // widget's own frame step.
                connect(window->fireworks(), &FireworkWidget::advanced, stage_.get(), destroy);
                break;
            case Moment::RightAfterShow:
                destroy();
                break;
            case Moment::NestedEventLoop: {
                // Like the stop of a draw: wait while events go on, then clean up.
                QEventLoop wait;
                QTimer::singleShot(200, stage_.get(), destroy);
                QTimer::singleShot(400, &wait, &QEventLoop::quit);
                wait.exec();
                break;
            }
        }
        QTRY_VERIFY(window.isNull());
        // Lets several frame intervals pass, so any timer left over from the destroyed window
        // would have fired.
        QTest::qWait(5 * FireworkWidget::kFrameMilliseconds);
        QVERIFY(stage_->isVisible());
    }

    void theStageTakesItsWindowAlong() {
        QPointer<EffectWindow> window = new EffectWindow(stage_.get(), Show::Peony, 2);
        window->show();
        // Resetting the stage deletes the window as its Qt child, which nulls the QPointer.
        stage_.reset();
        QVERIFY(window.isNull());
    }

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
        // Records each requested range and returns the row's number.
        const EffectWindow::RandomNumber random = [&asked, drawn](int low, int high) {
            asked.emplace_back(low, high);
            return drawn;
        };
        EffectWindow window(stage_.get(), random);
        QCOMPARE(window.fireworkShow(), show);
        // The constructor asks exactly once, for the range 4 to 6.
        QCOMPARE(asked, (std::vector<std::pair<int, int>>{{4, 6}}));
    }

    void theTickSeededChoiceGivesOnlyTheThreeShows() {
        std::set<Show> seen;
        const EffectWindow::RandomNumber random = EffectWindow::tickSeededRandom();
        // 300 draws from the tick-seeded source must stay within 4 to 6 and cover all three shows.
        for (int i = 0; i < 300; ++i) {
            const int drawn = random(4, 6);
            QVERIFY(drawn >= 4 && drawn <= 6);
            seen.insert(EffectWindow::showForNumber(drawn));
        }
        QCOMPARE(seen, (std::set<Show>{Show::Peony, Show::Willow, Show::Shapes}));
        EffectWindow window(stage_.get());
        QVERIFY(seen.contains(window.fireworkShow()));
    }

    void aSecondIntoTheShowItSparkles_data() {
        QTest::addColumn<Show>("show");
        QTest::newRow("peony") << Show::Peony;
        QTest::newRow("willow") << Show::Willow;
        QTest::newRow("shapes") << Show::Shapes;
    }

    void aSecondIntoTheShowItSparkles() {
        QFETCH(Show, show);
        EffectWindow window(stage_.get(), show, 4);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.isSeeThrough());
        // Advances by whatever remains to reach 1.1 seconds of simulated time, however much has
        // already elapsed since show.
        window.fireworks()->advance(1.1 - window.fireworks()->simulation().elapsed());
        const QImage frame = window.grab().toImage();
        QCOMPARE(qAlpha(frame.pixel(0, 0)), 0);  // the stage stays visible around the sparks
        // More than 50 bright, opaque pixels count as visible sparks.
        QVERIFY(brightPixels(frame) > 50);
    }

private:
    std::unique_ptr<QWidget> stage_;
};

QTEST_MAIN(EffectWindowTest)
#include "effect_window_test.moc"
