// The stage as start-up builds it from the settings of a data directory.
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <sys/wait.h>

#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "draw/wheel_view.h"
#include "framework/services/files.h"
#include "framework/services/message_box.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "support/data_folder.h"

using namespace rotafor;

namespace {

QString checkedStyles(const StageMenu& menu) {
    QString marks;
    for (const char* caption : {"样式一", "样式二", "样式三", "样式四", "样式五"}) {
        marks += menu.item(QString::fromUtf8(caption))->isChecked() ? '1' : '0';
    }
    return marks;
}

}  // namespace

class StageStartupTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::DataFolder> m_data;
    std::unique_ptr<StageWindow> m_stage;

    StageWindow& startWith(const QString& settings) {
        if (!settings.isNull()) {
            m_data->writeSettings(settings);
        }
        m_stage = std::make_unique<StageWindow>(m_data->path());
        return *m_stage;
    }

    QSize screen() const { return QGuiApplication::primaryScreen()->geometry().size(); }

private slots:
    void init() { m_data.emplace(); }
    void cleanup() {
        m_stage.reset();
        m_data.reset();
    }

    void firstRunBuildsTheDesignedStageAndWritesOnlyTheSizeMode() {
        StageWindow& stage = startWith(QString());
        const StageComponents& c = stage.components();
        QCOMPARE(stage.geometry(), QRect(QPoint(0, 0), screen()));
        QVERIFY(stage.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(c.wheel->geometry(), QRect((screen().width() - 400) / 2, 160, 400, 400));
        QCOMPARE(c.wheelBackground->picture(), wheelStylePicture(1));
        QCOMPARE(checkedStyles(stage.menu()), QStringLiteral("10000"));
        QCOMPARE(c.mainTitle->text(), QStringLiteral("某大卖场周年店庆购物有奖活动"));
        QCOMPARE(c.subtitle->text(), QStringLiteral("--- 现场抽奖仪式 ---"));
        QCOMPARE(c.mainTitle->width(), screen().width());
        QCOMPARE(c.mainTitle->font().pointSize(), 50);
        QVERIFY(c.mainTitle->font().bold());
        QCOMPARE(c.winner->geometry(), QRect(38, 413, 200, 160));
        QVERIFY(c.winner->isHidden());
        for (PictureBox* slot : c.prizeSlots) {
            QVERIFY(slot->picture().isEmpty());
        }
        QCOMPARE(stage.prizeDraw().table(), draw::kDefaultPrizeTable);
        QVERIFY(stage.menu().item(QStringLiteral("全屏"))->isChecked());
        QVERIFY(!stage.menu().item(QStringLiteral("窗口"))->isChecked());
        QVERIFY(stage.menu().item(QStringLiteral("启用背景音乐"))->isChecked());
        QVERIFY(!stage.menu().item(QStringLiteral("转盘放大"))->isVisible());
        QCOMPARE(c.drawButton->text(), QStringLiteral("开始"));
        QVERIFY(c.startLabel->isVisibleTo(&stage));
        QVERIFY(c.stopLabel->isHidden());
        QVERIFY(c.marker->isHidden());
        QVERIFY(c.panel.frame->isHidden());
        QCOMPARE(c.panel.speed->text(), QStringLiteral("30"));
        QCOMPARE(c.panel.autoStop->text(), QStringLiteral("0"));
        QVERIFY(QDir(m_data->filePath(QStringLiteral("奖品图片"))).exists());
        QCOMPARE(m_data->settingsText(), QStringLiteral("[zbt]\r\n界面大小=全屏\r\n"));
    }

    void settingsShapeTheStage_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("check");
        QTest::newRow("window mode") << "[zbt]\r\n界面大小=窗口\r\n"
                                     << "window";
        QTest::newRow("three size steps") << "[zbt]\r\n计次=3\r\n"
                                          << "steps3";
        QTest::newRow("first prize number alone") << "[zbt]\r\n一=5\r\n"
                                                  << "table5";
        QTest::newRow("style four") << "[zbt]\r\n样式=zp4\r\n"
                                    << "style4";
        QTest::newRow("style four in capitals") << "[zbt]\r\n样式=ZP4\r\n"
                                                << "style1";
        QTest::newRow("font without colour")
            << "[yanse]\r\n主标题字体=隶书\r\n主标题字体大小=20\r\n主标题字体颜色=\r\n"
            << "designedFont";
        QTest::newRow("font with colour")
            << "[yanse]\r\n主标题字体=隶书\r\n主标题字体大小=20\r\n主标题字体颜色=255\r\n"
            << "storedFont";
        QTest::newRow("wheel left without top") << "[zbt]\r\n外形框1左边=33\r\n"
                                                << "wheelLeft";
        QTest::newRow("empty title marker") << "[zbt]\r\n主标题=\u3000\r\n副标题=\r\n"
                                            << "titles";
        QTest::newRow("winner size and place")
            << "[zbt]\r\n奖品图片宽=300.7\r\n奖品图片高=abc\r\n中奖图片顶边=5\r\n"
            << "winner";
        QTest::newRow("music off, speed and auto stop")
            << "[zbt]\r\n背景音乐=假\r\n滚动速度=45\r\n自动停止=2.5\r\n禁用特效=真\r\n"
            << "panel";
    }

    void settingsShapeTheStage() {
        QFETCH(QString, settings);
        QFETCH(QString, check);
        StageWindow& stage = startWith(settings);
        const StageComponents& c = stage.components();
        if (check == "window") {
            QVERIFY(!(stage.windowFlags() & Qt::FramelessWindowHint));
            QCOMPARE(stage.size(), screen() - QSize(20, 20));
            QVERIFY(stage.menu().item(QStringLiteral("窗口"))->isChecked());
            QVERIFY(!stage.menu().item(QStringLiteral("全屏"))->isChecked());
            QCOMPARE(QString::fromStdString(stage.settings().read(settings::keys::kSizeMode)),
                     QStringLiteral("窗口"));
        } else if (check == "steps3") {
            QCOMPARE(c.wheel->size(), QSize(532, 532));
            QCOMPARE(c.wheelBackground->size(), QSize(532, 532));
            QCOMPARE(c.startLabel->geometry(), QRect(201, 191, 126, 148));
            QCOMPARE(c.startLabel->font().pointSize(), 36);
            QCOMPARE(c.prizeSlots[5]->geometry(), QRect(138, 402, 115, 68));
            QCOMPARE(c.panel.wheelSize->text(), QStringLiteral("3"));
            QVERIFY(c.wheel->mask().contains(QPoint(266, 266)));
            QVERIFY(!c.wheel->mask().contains(QPoint(5, 5)));
            QVERIFY(c.wheel->mask().contains(QPoint(266, 530)));
        } else if (check == "table5") {
            QCOMPARE(stage.prizeDraw().table(), (draw::PrizeTable{5, 0, 0, 0, 0, 0, 0, 0}));
        } else if (check == "style4") {
            QCOMPARE(c.wheelBackground->picture(), wheelStylePicture(4));
            QCOMPARE(checkedStyles(stage.menu()), QStringLiteral("00010"));
        } else if (check == "style1") {
            QCOMPARE(c.wheelBackground->picture(), wheelStylePicture(1));
            QCOMPARE(checkedStyles(stage.menu()), QStringLiteral("10000"));
        } else if (check == "designedFont") {
            QCOMPARE(c.mainTitle->font().family(), QStringLiteral("宋体"));
            QCOMPARE(c.mainTitle->font().pointSize(), 50);
            QCOMPARE(c.mainTitle->textColor(), QColor(255, 255, 0));
        } else if (check == "storedFont") {
            QCOMPARE(c.mainTitle->font().family(), QStringLiteral("隶书"));
            QCOMPARE(c.mainTitle->font().pointSize(), 20);
            QVERIFY(c.mainTitle->font().bold());
            QCOMPARE(c.mainTitle->textColor(), QColor(255, 0, 0));
            QCOMPARE(c.subtitle->font().pointSize(), 30);
        } else if (check == "wheelLeft") {
            QCOMPARE(c.wheel->pos(), QPoint(33, 160));
        } else if (check == "titles") {
            QCOMPARE(c.mainTitle->text(), QString());
            QCOMPARE(c.subtitle->text(), QStringLiteral("--- 现场抽奖仪式 ---"));
        } else if (check == "winner") {
            QCOMPARE(c.winner->geometry(), QRect(38, 5, 300, 0));
            QCOMPARE(c.panel.winnerWidth->text(), QStringLiteral("300"));
            QCOMPARE(c.panel.winnerHeight->text(), QStringLiteral("0"));
        } else if (check == "panel") {
            QVERIFY(!stage.menu().item(QStringLiteral("启用背景音乐"))->isChecked());
            QVERIFY(stage.menu().item(QStringLiteral("禁用背景音乐"))->isChecked());
            QCOMPARE(c.panel.speed->text(), QStringLiteral("45"));
            QCOMPARE(c.panel.autoStop->text(), QStringLiteral("2.5"));
            QVERIFY(c.panel.disableEffects->isChecked());
        } else {
            QFAIL("unknown check");
        }
    }

    void wheelIsACircleOverTheStage() {
        StageWindow& stage = startWith(QString());
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        const QImage shot = stage.grab().toImage();
        const QRect wheel = stage.components().wheel->geometry();
        const QColor red(255, 0, 0);
        // Just outside the circle, in the corners of the wheel's box: the stage shows.
        for (QPoint corner :
             {wheel.topLeft() + QPoint(20, 20), wheel.topRight() + QPoint(-20, 20),
              wheel.bottomLeft() + QPoint(20, -20), wheel.bottomRight() + QPoint(-20, -20)}) {
            QCOMPARE(shot.pixelColor(corner), red);
        }
        // Just inside the circle on its rim: the wheel picture.
        QVERIFY(shot.pixelColor(wheel.center().x(), wheel.top() + 6) != red);
    }

    void brokenPrizePictureShowsNothing() {
        QByteArray bytes("\xFF\xD8\xFF\xE0 not really a picture", 26);
        bytes += QByteArray(500, '\x7F');
        m_data->writeFile(QStringLiteral("奖品图片/1.jpg"), bytes);

        StageWindow& stage = startWith(QString());
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        PictureBox* slot = stage.components().prizeSlots[0];
        QCOMPARE(slot->picture(), bytes);
        const QImage withBroken = slot->grab().toImage();
        slot->setPicture(QByteArray());
        QCOMPARE(slot->grab().toImage(), withBroken);
    }

    // A write killed part-way leaves its temporary file; the next start clears it away.
    void startUpRemovesTemporaryFilesOfKilledWriters() {
        const pid_t gone = fork();
        QVERIFY(gone != -1);
        if (gone == 0) {
            _exit(0);
        }
        QCOMPARE(waitpid(gone, nullptr, 0), gone);
        const QString leftover = QStringLiteral(".jieguo.a.tmp%1-0").arg(gone);
        const QString running = QStringLiteral(".config.a.tmp%1-0").arg(getppid());
        m_data->writeFile(leftover, "[zjjg]\r\nj1=5\r\n");
        m_data->writeFile(running, "[zbt]\r\n");

        startWith(QString());
        QVERIFY(!QFile::exists(m_data->filePath(leftover)));
        QVERIFY(QFile::exists(m_data->filePath(running)));
    }
};

QTEST_MAIN(StageStartupTest)
#include "stage_startup_test.moc"
