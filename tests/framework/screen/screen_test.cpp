/*
 * Checks which screen the stage uses on a display with two screens whose primary is 1280 by 1024:
 * the primary by default, the screen named through setStageScreenName while that name matches a
 * present screen, and the primary again when the name matches none or is empty.
 */
#include "framework/screen/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using rotafor::services::screenSize;
using rotafor::services::setStageScreenName;
using rotafor::services::stageScreen;

class ScreenTest : public QObject {
    Q_OBJECT

private slots:
    void isThePrimaryScreensFullSize() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(screenSize(), QSize(1280, 1024));
        QCOMPARE(stageScreen(), QGuiApplication::primaryScreen());
    }

    void aNamedScreenIsTheStagesWhileItIsThere() {
        QScreen* second = QGuiApplication::screens().at(1);
        setStageScreenName(second->name());
        QCOMPARE(stageScreen(), second);
        QCOMPARE(screenSize(), second->geometry().size());
        // Makes sure the second screen differs in size, so the size comparison above proves it was
        // chosen.
        QVERIFY(screenSize() != QSize(1280, 1024));

        setStageScreenName(QStringLiteral("a screen no longer there"));
        QCOMPARE(stageScreen(), QGuiApplication::primaryScreen());
        QCOMPARE(screenSize(), QSize(1280, 1024));
        setStageScreenName(QString());
        QCOMPARE(stageScreen(), QGuiApplication::primaryScreen());
    }
};

QTEST_MAIN(ScreenTest)
#include "screen_test.moc"
