/*
 * Checks that StageBackdrop, given a stage widget and a screen, composes a picture the size of
 * that screen. The picture shows the stage as it looks when compose() is called, not as it looked
 * when the backdrop was built. A null stage still gives a screen-sized picture.
 */
#include "draw/fireworks/stage_backdrop.h"

#include <QScreen>
#include <QtTest>

using rotafor::fireworks::StageBackdrop;

namespace {

// Makes the widget paint one solid colour over its whole area by setting the palette's Window role
// and turning on auto-fill.
void paintStage(QWidget& stage, QColor colour) {
    QPalette palette = stage.palette();
    palette.setColor(QPalette::Window, colour);
    stage.setPalette(palette);
    stage.setAutoFillBackground(true);
}

}  // namespace

class StageBackdropTest : public QObject {
    Q_OBJECT

private slots:
    void itCoversTheScreenAndShowsTheStageAsItIsNow() {
        QWidget stage;
        paintStage(stage, Qt::red);
        stage.setGeometry(100, 60, 300, 200);
        stage.show();
        // Waiting for exposure puts the stage on a screen first, so stage.screen() and mapToGlobal
        // give real values before the backdrop is built.
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        StageBackdrop backdrop(&stage, stage.screen());

        // The winner lands after the effect window has covered the stage.
        paintStage(stage, Qt::green);
        const QImage picture = backdrop.compose().toImage();

        QCOMPARE(picture.size(), stage.screen()->geometry().size());
        const QPoint insideStage = stage.mapToGlobal(QPoint(150, 100));
        QCOMPARE(picture.pixelColor(insideStage), QColor(Qt::green));
    }

    void withoutAStageItStillCoversTheScreen() {
        QWidget stage;
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        QScreen* screen = stage.screen();
        StageBackdrop backdrop(nullptr, screen);
        const QPixmap picture = backdrop.compose();
        QCOMPARE(picture.size(), screen->geometry().size());
    }
};

QTEST_MAIN(StageBackdropTest)
#include "stage_backdrop_test.moc"
