#include "draw/fireworks/firework_widget.h"

#include <QPointer>
#include <QtTest>

#include "bright_pixels.h"

using rotafor::fireworks::FireworkWidget;
using rotafor::fireworks::Show;

namespace {}  // namespace

class FireworkWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void animatesOnlyWhileShown() {
        FireworkWidget widget(Show::Peony, 3);
        widget.resize(400, 300);
        QVERIFY(!widget.isAnimating());
        widget.show();
        QVERIFY(widget.isAnimating());
        QTRY_VERIFY(widget.simulation().elapsed() > 0.1);
        widget.hide();
        QVERIFY(!widget.isAnimating());
        const double frozen = widget.simulation().elapsed();
        QTest::qWait(3 * FireworkWidget::kFrameMilliseconds);
        QCOMPARE(widget.simulation().elapsed(), frozen);
    }

    void aNewSizeLaysTheShowOutAfresh() {
        FireworkWidget widget(Show::Willow, 3);
        widget.resize(400, 300);
        widget.advance(0.5);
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
        widget->setShowArea(screen);
        QCOMPARE(widget->simulation().width(), 1000);
        QCOMPARE(widget->simulation().height(), 700);
        QCOMPARE(widget->showOrigin(), -widget->mapToGlobal(QPoint(0, 0)));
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
        QCOMPARE(frame.pixelColor(2, 317), QColor(200, 0, 0));
        QVERIFY(brightPixels(frame) > 20);
    }

    void deletingItFromItsOwnFrameIsSafe() {
        auto* widget = new FireworkWidget(Show::Peony, 9);
        widget->resize(300, 200);
        QPointer<FireworkWidget> guard(widget);
        int frames = 0;
        connect(widget, &FireworkWidget::advanced, widget, [widget, &frames] {
            if (++frames == 3) {
                delete widget;
            }
        });
        widget->show();
        QTRY_VERIFY(guard.isNull());
        QTest::qWait(3 * FireworkWidget::kFrameMilliseconds);
        QCOMPARE(frames, 3);
    }
};

QTEST_MAIN(FireworkWidgetTest)
#include "firework_widget_test.moc"
