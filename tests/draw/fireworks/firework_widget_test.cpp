/*
 * Tests FireworkWidget on its own: animation tied to visibility, laying the show out afresh on
 * resize, placing a screen-sized show under a smaller widget, painting only sparks, and deleting
 * itself from a frame slot. The fade-out test runs two identical skies from one FixedClock and
 * checks the light of the one given a length against the one left to run, frame by frame. lightOf
 * turns a grab into a single number by summing gray values over a black background, so that sum is
 * the light the show adds.
 */
#include "draw/fireworks/firework_widget.h"

#include <QPointer>
#include <QtTest>

#include "bright_pixels.h"
#include "tests/draw/fixed_clock.h"

using rotafor::fireworks::FireworkWidget;
using rotafor::fireworks::Show;
using rotafor::testing::FixedClock;

Q_DECLARE_METATYPE(rotafor::fireworks::Show)

namespace {

// A black window with a show over all of it.
struct NightSky {
    // Both skies in a test share the clock reference and seed 7, so the same show gives the same
    // sparks at the same moments.
    explicit NightSky(Show show, FixedClock& clock)
        : fireworks(new FireworkWidget(show, 7, &window, &clock)) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::black);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.resize(480, 320);
        // The show covers the whole window, so every lit pixel in a grab comes from the show.
        fireworks->resize(window.size());
        window.show();
    }
    QWidget window;
    FireworkWidget* fireworks;
};

// The light that the show adds to the black window.
qint64 lightOf(NightSky& sky) {
    // For the 480x320 sky the sum lies between 0 and 480*320*255, and a dark frame gives 0.
    const QImage image = sky.window.grab().toImage();
    qint64 light = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            light += qGray(image.pixel(x, y));
        }
    }
    return light;
}

}  // namespace

class FireworkWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void animatesOnlyWhileShown() {
        FireworkWidget widget(Show::Peony, 3);
        widget.resize(400, 300);
        QVERIFY(!widget.isAnimating());
        widget.show();
        QVERIFY(widget.isAnimating());
        // Polls until real time has moved the show past 0.1 s.
        QTRY_VERIFY(widget.simulation().elapsed() > 0.1);
        widget.hide();
        QVERIFY(!widget.isAnimating());
        // While hidden, elapsed must not move over three frame periods.
        const double frozen = widget.simulation().elapsed();
        QTest::qWait(3 * FireworkWidget::kFrameMilliseconds);
        QCOMPARE(widget.simulation().elapsed(), frozen);
    }

    void aNewSizeLaysTheShowOutAfresh() {
        FireworkWidget widget(Show::Willow, 3);
        widget.resize(400, 300);
        widget.advance(0.5);
        // The resize restarts the show, so after 0.5 s, a resize and 0.25 s more, elapsed is 0.25,
        // not 0.75.
        widget.resize(640, 480);
        widget.advance(0.25);
        QCOMPARE(widget.simulation().width(), 640);
        QCOMPARE(widget.simulation().height(), 480);
        QCOMPARE(widget.simulation().elapsed(), 0.25);
    }

    void aShowLaidOutForTheScreenIsSeenWhereTheWidgetLies() {
        QWidget window;
        window.setGeometry(100, 80, 400, 300);
        auto* widget = new FireworkWidget(Show::Peony, 5, &window);
        widget->setGeometry(50, 20, 200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen(0, 0, 1000, 700);
        // The simulation takes the 1000x700 size of the area, not the 200x100 size of the widget.
        widget->setShowArea(screen);
        QCOMPARE(widget->simulation().width(), 1000);
        QCOMPARE(widget->simulation().height(), 700);
        // The origin is the negated global position of the widget's top-left; a client area at
        // (100,80) plus the widget offset (50,20) would give (-150,-100).
        QCOMPARE(widget->showOrigin(), -widget->mapToGlobal(QPoint(0, 0)));
        // After a show area has been set, a resize keeps the show running, so elapsed moves from 0
        // to 0.3.
        widget->resize(150, 90);  // the show does not start afresh
        widget->advance(0.3);
        QVERIFY(qAbs(widget->simulation().elapsed() - 0.3) < 1e-6);
    }

    void theWidgetPaintsOnlySparksOverWhatLiesBelow() {
        QWidget window;
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(200, 0, 0));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.resize(480, 320);
        auto* widget = new FireworkWidget(Show::Shapes, 5, &window);
        widget->resize(480, 320);
        widget->advance(1.3);
        const QImage frame = window.grab().toImage();
        // A corner pixel with no spark still has the window's (200,0,0), so the widget paints no
        // background of its own.
        QCOMPARE(frame.pixelColor(2, 317), QColor(200, 0, 0));
        QVERIFY(brightPixels(frame) > 20);
    }

    void theShowFadesOutInItsLastMoments_data() {
        QTest::addColumn<Show>("show");
        QTest::newRow("peony") << Show::Peony;
        QTest::newRow("willow") << Show::Willow;
        QTest::newRow("shapes") << Show::Shapes;
    }

    // A show of 3.5 s against the same show left to burn out, frame by frame on one clock.
    void theShowFadesOutInItsLastMoments() {
        QFETCH(Show, show);
        FixedClock clock;
        NightSky endingSky(show, clock);
        NightSky endlessSky(show, clock);
        FireworkWidget& ending = *endingSky.fireworks;
        FireworkWidget& endless = *endlessSky.fireworks;
        // Only this sky gets a length; the other runs until the show burns out by itself.
        ending.setLength(3.5);
        // The clock moves on by a frame's time once both widgets have taken the last one.
        const auto playUntil = [&](std::uint32_t milliseconds) {
            // Steps of 50 ms, each awaited on both widgets, keep the two skies on exactly the same
            // frame.
            while (clock.value < milliseconds) {
                clock.value = std::min<std::uint32_t>(clock.value + 50, milliseconds);
                const double played = clock.value / 1000.0;
                QTRY_VERIFY(std::abs(ending.playedSeconds() - played) < 1e-9);
                QTRY_VERIFY(std::abs(endless.playedSeconds() - played) < 1e-9);
            }
        };
        // Seen at full brightness until the fade-out begins, then dimmed by the time left.
        for (const std::uint32_t moment : {1750u, 3000u, 3200u, 3400u}) {
            playUntil(moment);
            // At 3400 ms, 0.1 s is left, so the expected brightness is 0.1 / kFadeOutSeconds; at
            // 1750 ms the value is capped at 1.
            const double left = 3.5 - moment / 1000.0;
            const double expected = std::min(1.0, left / FireworkWidget::kFadeOutSeconds);
            QCOMPARE(ending.brightness(), static_cast<float>(expected));
            const qint64 full = lightOf(endlessSky);
            // An average gray above 1 per pixel shows that the endless sky is still lit, so the
            // ratio below means something.
            QVERIFY2(full > 480 * 320, "the show has burnt out by itself");
            // The lit fraction of the ending sky must lie within 0.06 of the expected brightness.
            const double seen = static_cast<double>(lightOf(endingSky)) / static_cast<double>(full);
            QVERIFY2(std::abs(seen - expected) < 0.06,
                     qPrintable(QStringLiteral("at %1 ms: %2 of the light, not %3")
                                    .arg(moment)
                                    .arg(seen)
                                    .arg(expected)));
        }
        // Dark at the end, and nothing more to play.
        playUntil(3500);
        // At 3.5 s the widget with a length stops by itself and leaves the window dark.
        QTRY_VERIFY(!ending.isAnimating());
        QCOMPARE(lightOf(endingSky), 0);
        // The twin without a length is still playing at the same moment.
        QVERIFY(endless.isAnimating());
        QVERIFY(lightOf(endlessSky) > 0);
    }

    void deletingItFromItsOwnFrameIsSafe() {
        auto* widget = new FireworkWidget(Show::Peony, 9);
        widget->resize(300, 200);
        QPointer<FireworkWidget> guard(widget);
        int frames = 0;
        // The widget is the context and the slot deletes it on the third frame, so no further
        // frame may reach the slot.
        connect(widget, &FireworkWidget::advanced, widget, [widget, &frames] {
            if (++frames == 3) {
                delete widget;
            }
        });
        widget->show();
        QTRY_VERIFY(guard.isNull());
        // Waiting three more frame periods and still counting 3 shows that no frame ran after the
        // deletion.
        QTest::qWait(3 * FireworkWidget::kFrameMilliseconds);
        QCOMPARE(frames, 3);
    }
};

QTEST_MAIN(FireworkWidgetTest)
#include "firework_widget_test.moc"
