/*
 * Checks that screenSize reports the primary screen's full 1280 by 1024 size on a two-screen
 * display.
 */
#include "framework/services/screen.h"

#include <QTest>

using rotafor::services::screenSize;

class ScreenTest : public QObject {
    Q_OBJECT

private slots:
    void isThePrimaryScreensFullSize() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(screenSize(), QSize(1280, 1024));
    }
};

QTEST_MAIN(ScreenTest)
#include "screen_test.moc"
