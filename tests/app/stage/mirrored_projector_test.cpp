// A projector that mirrors the laptop (S3, the same area as S1) shows nothing of its own: it
// is not offered by "显示屏", and a stage stored on it fills the laptop, with no control
// window in front of the audience. S2 is a projector beside the laptop; also run with the
// laptop and its mirror alone.
#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QtTest>

#include "app/stage/control_window.h"
#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/screen/screen.h"
#include "support/data_folder.h"

using namespace rotafor;

class MirroredProjectorTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::DataFolder> m_data;
    std::optional<services::ScopedMessageBoxHook> m_messages;

    std::unique_ptr<StageWindow> startStage(const QString& settings) {
        m_data->writeSettings(settings);
        auto stage = std::make_unique<StageWindow>(m_data->path());
        stage->show();
        return stage;
    }

private slots:
    void initTestCase() {
        QVERIFY(QGuiApplication::screens().size() >= 2);
        QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("S1"));
    }
    void init() {
        m_data.emplace();
        m_messages.emplace();
    }
    void cleanup() {
        services::setStageScreenName(QString());
        m_messages.reset();
        m_data.reset();
    }

    void theMirrorIsNotOffered() {
        if (QGuiApplication::screens().size() != 3) {
            QSKIP("needs the projector beside the laptop");
        }
        auto stage = startStage(QString());
        QMenu* menu = stage->menu().item(QStringLiteral("显示屏"))->menu();
        emit menu->aboutToShow();
        QStringList captions;
        QStringList keys;
        for (QAction* action : menu->actions()) {
            captions << action->text();
            keys << action->objectName();
        }
        QCOMPARE(keys, QStringList({"S1", "S2"}));
        QCOMPARE(captions, QStringList({"屏幕 1（主屏，1280×1024）", "屏幕 2（1920×1080）"}));
    }

    // With only a mirror beside the laptop there is nothing to choose: no "显示屏". Asked
    // each time the menu opens, as a projector set to mirror only changes its geometry.
    void aMirrorAloneLeavesNothingToChoose() {
        auto stage = startStage(QString());
        QAction* screens = stage->menu().item(QStringLiteral("显示屏"));
        emit stage->menu().menu()->aboutToShow();
        QCOMPARE(screens->isVisible(), QGuiApplication::screens().size() == 3);
    }

    void aStageStoredOnTheMirrorFillsTheLaptopWithoutAControlWindow() {
        auto stage = startStage(QStringLiteral("[zbt]\r\n显示屏=S3\r\n"));
        QCOMPARE(services::stageScreen()->name(), QStringLiteral("S1"));
        QVERIFY(!services::stageAwayFromOperator());
        QCOMPARE(stage->geometry(), QRect(0, 0, 1280, 1024));
        QTest::qWait(100);
        QVERIFY(stage->controlWindow() == nullptr || !stage->controlWindow()->isVisible());
        // A right press opens the menu where it was pressed.
        stage->popUpMenuAt(QPoint(100, 120));
        QTRY_VERIFY(stage->menu().menu()->isVisible());
        QCOMPARE(stage->menu().menu()->pos(), QPoint(103, 123));
        stage->menu().menu()->hide();
    }
};

QTEST_MAIN(MirroredProjectorTest)
#include "mirrored_projector_test.moc"
