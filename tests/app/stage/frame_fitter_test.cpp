/*
 * Tests FrameFitter, which places a window so that its outer frame, not its client area, takes a
 * given size at the screen's origin. A fitter is attached to the window, then fit() receives the
 * outer size either before the window is shown or after it is exposed. The tests then wait until
 * the frame geometry matches, and check that isWatching() reports false once the fit is done. A
 * frameless window must keep the place and size it already had, and stop() called before showing
 * must leave the window's geometry untouched.
 */
#include "app/stage/frame_fitter.h"

#include <QScreen>
#include <QtTest>

using rotafor::FrameFitter;

// The offscreen platform frames a decorated window at once with a thin frame,
// and leaves a frameless one without: like a display with and without a
// window manager.
class FrameFitterTest : public QObject {
    Q_OBJECT

private slots:
    void aFramedWindowIsLaidOutByItsFrame_data() {
        QTest::addColumn<bool>("fitBeforeShow");
        QTest::newRow("fitted, then shown (start-up)") << true;
        QTest::newRow("shown, then fitted (menu)") << false;
    }

    void aFramedWindowIsLaidOutByItsFrame() {
        QFETCH(bool, fitBeforeShow);
        QWidget window;
        window.setGeometry(60, 50, 300, 200);
        FrameFitter fitter(&window);
        // The outer size is the screen less 20 pixels each way, so a 1920×1080 screen asks for a
        // 1900×1060 frame that still fits on the screen.
        const QSize outer = window.screen()->geometry().size() - QSize(20, 20);
        if (fitBeforeShow) {
            window.resize(outer);
            fitter.fit(outer);
            window.show();
        } else {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.resize(outer);
            fitter.fit(outer);
        }
        // QTRY_COMPARE is needed because the frame arrives only after the show, so the fit can
        // settle only after some events. The second check shows the frame really adds a border
        // around the client area.
        QTRY_COMPARE(window.frameGeometry(), QRect(QPoint(0, 0), outer));
        QVERIFY(window.geometry() != window.frameGeometry());
        QVERIFY(!fitter.isWatching());
    }

    void aWindowWithoutFrameKeepsItsPlaceAndSize() {
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.setGeometry(60, 50, 300, 200);
        FrameFitter fitter(&window, 200);
        window.show();
        fitter.fit(QSize(300, 200));
        QTRY_VERIFY(!fitter.isWatching());
        QCOMPARE(window.frameGeometry(), QRect(60, 50, 300, 200));
        QCOMPARE(window.geometry(), QRect(60, 50, 300, 200));
    }

    void stoppingLeavesTheWindowAlone() {
        QWidget window;
        window.setGeometry(60, 50, 300, 200);
        FrameFitter fitter(&window);
        fitter.fit(QSize(500, 400));
        fitter.stop();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The wait gives any fit still pending a chance to move the window, so an unchanged
        // geometry shows that stop() cancelled it.
        QTest::qWait(100);
        QCOMPARE(window.geometry(), QRect(60, 50, 300, 200));
    }
};

QTEST_MAIN(FrameFitterTest)
#include "frame_fitter_test.moc"
