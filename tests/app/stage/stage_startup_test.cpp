// The stage as start-up builds it from the settings of a data directory.
#include <cmath>
#include <functional>
#include <unistd.h>

#include <QAction>
#include <QBuffer>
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
#include "framework/audio/sound_player.h"
#include "framework/dialogs/message_box.h"
#include "framework/files/files.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "support/data_folder.h"

using namespace rotafor;

namespace {

// Builds one mark per style menu item, in caption order: '1' when the item is checked and '0' when
// it is not. This lets a test compare all five checks at once; with only the fourth style checked
// the result is "00010". Every caption must name an existing item, because the result of item() is
// dereferenced without a check.
QString checkedStyles(const StageMenu& menu) {
    QString marks;
    for (const char* caption : {"样式一", "样式二", "样式三", "样式四", "样式五"}) {
        marks += menu.item(QString::fromUtf8(caption))->isChecked() ? '1' : '0';
    }
    return marks;
}

}  // namespace

// Calls back at the first paint of the watched widget.
class PaintWatch : public QObject {
public:
    // The callback is moved in and later runs from eventFilter at most once.
    explicit PaintWatch(std::function<void()> onPaint) : m_onPaint(std::move(onPaint)) {}

protected:
    // The first Paint event runs the callback and then clears it, so later paints do nothing. The
    // event is always handed on to the base filter, so the watched widget still paints as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_onPaint) {
            m_onPaint();
            m_onPaint = nullptr;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onPaint;
};

// Each test slot gets a fresh data folder from init() and builds its stage through startWith().
// cleanup() destroys the stage and then the folder, so no test sees files or windows left by
// another.
class StageStartupTest : public QObject {
    Q_OBJECT

private:
    // The folder is held in an optional so that init() can emplace a new folder for every test and
    // cleanup() can drop it.
    std::optional<testing::DataFolder> m_data;
    std::unique_ptr<StageWindow> m_stage;

    // A null string writes no settings file, which the first-run tests rely on. Any other string,
    // even an empty one, is written before the stage is built from the folder's path. The returned
    // reference belongs to m_stage and stays valid until cleanup() or the next startWith().
    StageWindow& startWith(const QString& settings) {
        if (!settings.isNull()) {
            m_data->writeSettings(settings);
        }
        m_stage = std::make_unique<StageWindow>(m_data->path());
        return *m_stage;
    }

    // Expected sizes and places derive from the primary screen. For example, on a 1920 by 1080
    // screen window mode expects 1900 by 1060.
    QSize screen() const { return QGuiApplication::primaryScreen()->geometry().size(); }

private slots:
    void init() { m_data.emplace(); }
    void cleanup() {
        // The stage is reset before the folder, so it is destroyed while its data folder still
        // exists.
        m_stage.reset();
        m_data.reset();
    }

    // Connecting to the sound system may wait for a sound server: the first paint does not.
    void theSoundSystemIsReachedOnlyAfterTheFirstPaint() {
        StageWindow& stage = startWith(QString());
        // The sound player is reached as a QObject so that its children can be searched. Each
        // child whose class is QMediaDevices is counted as one connection to the sound system.
        auto* sound = dynamic_cast<QObject*>(&stage.sound());
        QVERIFY(sound != nullptr);
        const auto connections = [sound] {
            int count = 0;
            for (const QObject* child : sound->findChildren<QObject*>()) {
                count += QByteArray(child->metaObject()->className()) == "QMediaDevices";
            }
            return count;
        };
        // The value -1 means "not painted yet". The filter overwrites it with the connection count
        // seen during the first paint. QTRY then waits for that paint, requires the count to have
        // been 0 at that moment, and waits for it to become 1 later.
        int connectionsAtFirstPaint = -1;
        PaintWatch watch([&] { connectionsAtFirstPaint = connections(); });
        stage.installEventFilter(&watch);
        stage.show();
        QTRY_VERIFY(connectionsAtFirstPaint >= 0);
        QCOMPARE(connectionsAtFirstPaint, 0);
        QTRY_COMPARE(connections(), 1);
    }

    // A first start is laid out for its screen (the fit has tests of its own); everything else
    // is as designed, and the settings file holds the size mode and that layout only.
    void firstRunBuildsTheDesignedStageAndWritesTheSizeModeAndTheLayout() {
        StageWindow& stage = startWith(QString());
        const StageComponents& c = stage.components();
        // On a first run the stage covers the whole primary screen from its origin and has no
        // frame.
        QCOMPARE(stage.geometry(), QRect(QPoint(0, 0), screen()));
        QVERIFY(stage.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(c.wheelBackground->picture(), wheelStylePicture(1));
        QCOMPARE(checkedStyles(stage.menu()), QStringLiteral("10000"));
        QCOMPARE(c.mainTitle->text(), QStringLiteral("某大卖场周年店庆购物有奖活动"));
        QCOMPARE(c.subtitle->text(), QStringLiteral("--- 现场抽奖仪式 ---"));
        QCOMPARE(c.mainTitle->width(), screen().width());
        QCOMPARE(c.mainTitle->font().pointSize(), 50);
        QVERIFY(c.mainTitle->font().bold());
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
        // Start-up creates the prize-picture folder even though no settings exist.
        QVERIFY(QDir(m_data->filePath(QStringLiteral("奖品图片"))).exists());
        // The lines are split on CRLF and only the part before '=' is kept, so the comparison is
        // on keys, not values. The final CRLF leaves one empty element, which the empty QString in
        // the expected list stands for. Both lists are sorted so that the order of writing does
        // not matter.
        QStringList stored = m_data->settingsText().split(QStringLiteral("\r\n"));
        for (QString& line : stored) {
            line = line.section(QLatin1Char('='), 0, 0);
        }
        stored.sort();
        QStringList expected = {QString(),
                                QStringLiteral("[zbt]"),
                                QStringLiteral("界面大小"),
                                QStringLiteral("计次"),
                                QStringLiteral("外形框1左边"),
                                QStringLiteral("外形框1顶边"),
                                QStringLiteral("主标题左边"),
                                QStringLiteral("主标题顶边"),
                                QStringLiteral("副标题左边"),
                                QStringLiteral("副标题顶边"),
                                QStringLiteral("中奖图片左边"),
                                QStringLiteral("中奖图片顶边"),
                                QStringLiteral("奖品图片宽"),
                                QStringLiteral("奖品图片高")};
        expected.sort();
        QCOMPARE(stored, expected);
    }

    // One stored place is a layout of the operator's: the rest keeps its designed place, and
    // start-up writes the size mode only.
    void designedLayoutWhereOnePlaceIsStored() {
        StageWindow& stage = startWith("[zbt]\r\n外形框1顶边=160\r\n");
        const StageComponents& c = stage.components();
        // The wheel keeps its designed 400 by 400 box and is centred across the screen, taking its
        // top from the stored 160. On a 1920-wide screen its left edge is (1920 - 400) / 2 = 760.
        QCOMPARE(c.wheel->geometry(), QRect((screen().width() - 400) / 2, 160, 400, 400));
        QCOMPARE(c.mainTitle->geometry().size(), QSize(screen().width(), 110));
        QCOMPARE(c.subtitle->width(), screen().width());
        QCOMPARE(c.winner->geometry(), QRect(38, 413, 200, 160));
        QCOMPARE(c.panel.wheelSize->text(), QStringLiteral("0"));
        // The stored place stays as written, and start-up appends only the size mode after it.
        QCOMPARE(m_data->settingsText(),
                 QStringLiteral("[zbt]\r\n外形框1顶边=160\r\n界面大小=全屏\r\n"));
    }

    void windowModeGivesAFramedStageTwentyPixelsSmaller() {
        StageWindow& stage = startWith("[zbt]\r\n界面大小=窗口\r\n");
        QVERIFY(!(stage.windowFlags() & Qt::FramelessWindowHint));
        // The window is 20 pixels smaller than the screen in each direction; a 1920 by 1080 screen
        // gives 1900 by 1060.
        QCOMPARE(stage.size(), screen() - QSize(20, 20));
        QVERIFY(stage.menu().item(QStringLiteral("窗口"))->isChecked());
        QVERIFY(!stage.menu().item(QStringLiteral("全屏"))->isChecked());
        QCOMPARE(QString::fromStdString(stage.settings().read(settings::keys::kSizeMode)),
                 QStringLiteral("窗口"));
    }

    void threeSizeStepsEnlargeTheWheelThreeTimes() {
        StageWindow& stage = startWith("[zbt]\r\n计次=3\r\n");
        const StageComponents& c = stage.components();
        // Three size steps give a 532-pixel wheel, against the 400 pixels of the designed wheel.
        // The wheel background grows with it.
        QCOMPARE(c.wheel->size(), QSize(532, 532));
        QCOMPARE(c.wheelBackground->size(), QSize(532, 532));
        QCOMPARE(c.startLabel->geometry(), QRect(201, 191, 126, 148));
        QCOMPARE(c.startLabel->font().pointSize(), 36);
        QCOMPARE(c.prizeSlots[5]->geometry(), QRect(138, 402, 115, 68));
        QCOMPARE(c.panel.wheelSize->text(), QStringLiteral("3"));
        // The mask is a circle of radius 266 around (266, 266). The centre and the bottom rim
        // point (266, 530) are inside it, and the corner point (5, 5) is outside.
        QVERIFY(c.wheel->mask().contains(QPoint(266, 266)));
        QVERIFY(!c.wheel->mask().contains(QPoint(5, 5)));
        QVERIFY(c.wheel->mask().contains(QPoint(266, 530)));
    }

    void firstPrizeNumberAloneFillsTheRestWithZeros() {
        StageWindow& stage = startWith("[zbt]\r\n一=5\r\n");
        // When only the first prize number is stored, the other seven entries of the table read as
        // 0 rather than as their defaults.
        QCOMPARE(stage.prizeDraw().table(), (draw::PrizeTable{5, 0, 0, 0, 0, 0, 0, 0}));
    }

    void styleFourShowsItsPictureAndCheckMark() {
        StageWindow& stage = startWith("[zbt]\r\n样式=zp4\r\n");
        const StageComponents& c = stage.components();
        QCOMPARE(c.wheelBackground->picture(), wheelStylePicture(4));
        QCOMPARE(checkedStyles(stage.menu()), QStringLiteral("00010"));
    }

    // Style values are compared case-sensitively, so "ZP4" is unknown and the stage keeps style
    // one.
    void styleInCapitalsFallsBackToStyleOne() {
        StageWindow& stage = startWith("[zbt]\r\n样式=ZP4\r\n");
        const StageComponents& c = stage.components();
        QCOMPARE(c.wheelBackground->picture(), wheelStylePicture(1));
        QCOMPARE(checkedStyles(stage.menu()), QStringLiteral("10000"));
    }

    void fontWithoutColourKeepsTheDesignedFont() {
        StageWindow& stage =
            startWith("[yanse]\r\n主标题字体=隶书\r\n主标题字体大小=20\r\n主标题字体颜色=\r\n");
        const StageComponents& c = stage.components();
        // With an empty colour the stored font name and size are ignored as well. The title keeps
        // its designed font, size 50 and yellow.
        QCOMPARE(c.mainTitle->font().family(), QStringLiteral("宋体"));
        QCOMPARE(c.mainTitle->font().pointSize(), 50);
        QCOMPARE(c.mainTitle->textColor(), QColor(255, 255, 0));
    }

    void fontWithColourIsApplied() {
        StageWindow& stage =
            startWith("[yanse]\r\n主标题字体=隶书\r\n主标题字体大小=20\r\n主标题字体颜色=255\r\n");
        const StageComponents& c = stage.components();
        QCOMPARE(c.mainTitle->font().family(), QStringLiteral("隶书"));
        QCOMPARE(c.mainTitle->font().pointSize(), 20);
        QVERIFY(c.mainTitle->font().bold());
        // A stored colour of 255 gives QColor(255, 0, 0). The subtitle, which has no font
        // settings, keeps its size of 30.
        QCOMPARE(c.mainTitle->textColor(), QColor(255, 0, 0));
        QCOMPARE(c.subtitle->font().pointSize(), 30);
    }

    void wheelLeftWithoutTopKeepsTheDesignedTop() {
        StageWindow& stage = startWith("[zbt]\r\n外形框1左边=33\r\n");
        const StageComponents& c = stage.components();
        // When only the left edge is stored, it moves the wheel, while the top stays at the
        // designed 160.
        QCOMPARE(c.wheel->pos(), QPoint(33, 160));
    }

    void emptyTitleMarkerGivesAnEmptyTitle() {
        StageWindow& stage = startWith("[zbt]\r\n主标题=\u3000\r\n副标题=\r\n");
        const StageComponents& c = stage.components();
        // A value made of one U+3000 character gives an empty main title. An empty stored value,
        // as for the subtitle, keeps the designed text instead.
        QCOMPARE(c.mainTitle->text(), QString());
        QCOMPARE(c.subtitle->text(), QStringLiteral("--- 现场抽奖仪式 ---"));
    }

    void winnerSizeAndPlaceAreTruncated() {
        StageWindow& stage =
            startWith("[zbt]\r\n奖品图片宽=300.7\r\n奖品图片高=abc\r\n中奖图片顶边=5\r\n");
        const StageComponents& c = stage.components();
        // "300.7" is cut to 300 and "abc" reads as 0. The stored top of 5 is used, while the left
        // edge keeps its designed 38. The panel shows the cut values, not the stored text.
        QCOMPARE(c.winner->geometry(), QRect(38, 5, 300, 0));
        QCOMPARE(c.panel.winnerWidth->text(), QStringLiteral("300"));
        QCOMPARE(c.panel.winnerHeight->text(), QStringLiteral("0"));
    }

    void musicSpeedAndAutoStopFillTheMenuAndThePanel() {
        StageWindow& stage =
            startWith("[zbt]\r\n背景音乐=假\r\n滚动速度=45\r\n自动停止=2.5\r\n禁用特效=真\r\n");
        const StageComponents& c = stage.components();
        QVERIFY(!stage.menu().item(QStringLiteral("启用背景音乐"))->isChecked());
        QVERIFY(stage.menu().item(QStringLiteral("禁用背景音乐"))->isChecked());
        QCOMPARE(c.panel.speed->text(), QStringLiteral("45"));
        // The auto-stop value is shown as stored, "2.5", without being cut to an integer.
        QCOMPARE(c.panel.autoStop->text(), QStringLiteral("2.5"));
        QVERIFY(c.panel.disableEffects->isChecked());
    }

    void backgroundPictureIsShownOverTheStage() {
        QImage blue(64, 48, QImage::Format_RGB32);
        blue.fill(QColor(0, 0, 255));
        // A plain blue JPEG is saved into the folder before the stage starts, so that start-up
        // finds it.
        QVERIFY(blue.save(m_data->filePath(QStringLiteral("底图.jpg")), "JPG"));
        StageWindow& stage = startWith(QString());
        QCOMPARE(stage.backgroundPicture(),
                 services::readFile(m_data->filePath(QStringLiteral("底图.jpg"))));
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        // The picture is decoded in the background and shows a moment later.
        QColor corner;
        // The pixel at (3, 3) is sampled repeatedly for up to 5000 ms until it is mostly blue. The
        // thresholds allow for JPEG rounding. The failure message reports the last colour sampled.
        QTRY_VERIFY2_WITH_TIMEOUT((corner = stage.grab().toImage().pixelColor(3, 3),
                                   corner.blue() > 200 && corner.red() < 60),
                                  qPrintable(QStringLiteral("corner colour %1").arg(corner.name())),
                                  5000);
    }

    // A stored place off this screen shows the component where a grip of it is on the stage,
    // and the stored value stays as it was. Values far beyond an int must not overflow.
    void storedPlacesOffTheScreenStayReachable_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        // In the expected column, "right" stands for screen width minus 40 and "bottom" for screen
        // height minus 40: these are the farthest places that still leave a 40-pixel grip on the
        // stage.
        QTest::addColumn<QString>("expected");  // left,top of the wheel; "right"/"bottom" edges
        QTest::newRow("on the screen") << "33"
                                       << "60"
                                       << "33,60";
        QTest::newRow("far right and below") << "5000"
                                             << "4000"
                                             << "right,bottom";
        // A 400-pixel wheel at -360 still shows 40 pixels, so far negative places are raised to
        // -360.
        QTest::newRow("far left and above") << "-5000"
                                            << "-4000"
                                            << "-360,-360";
        // These values do not fit in an int. The left edge still ends at the right edge of the
        // screen and the top at -360, so they are clamped rather than wrapped.
        QTest::newRow("tens of billions") << "50000000000"
                                          << "-50000000000"
                                          << "right,-360";
        QTest::newRow("just a grip left") << "-360"
                                          << "-360"
                                          << "-360,-360";
    }
    void storedPlacesOffTheScreenStayReachable() {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QString, expected);
        // The same stored left and top are given to the wheel, the main title and the winner
        // picture, so all three are checked against one pair of values.
        StageWindow& stage = startWith(
            QStringLiteral("[zbt]\r\n外形框1左边=%1\r\n外形框1顶边=%2\r\n主标题左边=%1\r\n"
                           "主标题顶边=%2\r\n中奖图片左边=%1\r\n中奖图片顶边=%2\r\n")
                .arg(left, top));
        const StageComponents& c = stage.components();
        const QStringList parts = expected.split(QLatin1Char(','));
        const int x = parts[0] == "right" ? screen().width() - 40 : parts[0].toInt();
        const int y = parts[1] == "bottom" ? screen().height() - 40 : parts[1].toInt();
        QCOMPARE(c.wheel->pos(), QPoint(x, y));
        for (QWidget* component :
             {static_cast<QWidget*>(c.wheel), static_cast<QWidget*>(c.mainTitle),
              static_cast<QWidget*>(c.winner)}) {
            // Whatever a component's size, the part of it inside the stage must be at least 40 by
            // 40 pixels.
            const QRect onStage = component->geometry() & stage.rect();
            QVERIFY2(onStage.width() >= 40 && onStage.height() >= 40,
                     qPrintable(component->objectName()));
        }
        // The settings still read back the stored text, including the out-of-range numbers, even
        // though the components were moved.
        QCOMPARE(QString::fromStdString(stage.settings().read(settings::keys::kWheelLeft)), left);
        QCOMPARE(QString::fromStdString(stage.settings().read(settings::keys::kWinnerTop)), top);
    }

    // The round edge is antialiased at every size and in every style: with a plain picture
    // on the wheel, the pixels along the rim blend the stage's red and the picture's blue
    // instead of stepping from one to the other.
    void wheelEdgeIsSmooth_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("steps");
        // Eight rows in all: each of the five styles at size step 0, then style one at 1, 3 and 7
        // steps.
        for (int style = 1; style <= 5; ++style) {
            QTest::addRow("style %d", style) << style << 0;
        }
        for (int steps : {1, 3, 7}) {
            QTest::addRow("%d steps", steps) << 1 << steps;
        }
    }
    void wheelEdgeIsSmooth() {
        QFETCH(int, style);
        QFETCH(int, steps);
        StageWindow& stage =
            startWith(QStringLiteral("[zbt]\r\n样式=zp%1\r\n计次=%2\r\n").arg(style).arg(steps));
        QImage plain(64, 64, QImage::Format_RGB32);
        plain.fill(QColor(0, 0, 255));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        // A plain blue picture at JPEG quality 100 gives a near-uniform colour inside the rim, so
        // any blend there comes from the edge and not from the picture.
        QVERIFY(plain.save(&buffer, "JPG", 100));
        stage.components().wheelBackground->setPicture(jpeg);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        const QImage shot = stage.grab().toImage();
        const QRect wheel = stage.components().wheel->geometry();
        const QPointF centre = QRectF(wheel).center();
        // The radius is half the wheel's width: 200 pixels for the designed 400-pixel wheel.
        const double radius = wheel.width() / 2.0;
        // Colour distance is the sum of the absolute channel differences. A pixel more than 60
        // away from both pure red and pure blue counts as a blend.
        auto distance = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue());
        };
        const QColor red(255, 0, 0);
        const QColor blue(0, 0, 255);
        // Along the rim between two diagonal directions the edge crosses pixel rows at a
        // slant; a stepped edge has only red and blue there, a smooth one has blends.
        int blends = 0;
        for (int degree = 0; degree < 360; ++degree) {
            const double angle = degree * 3.14159265358979 / 180.0;
            const QPointF direction(std::cos(angle), std::sin(angle));
            // For each whole degree the test samples from 2 pixels inside the rim to 1 pixel
            // outside it, in half-pixel steps. It stops at the first blend, so each direction
            // counts at most once.
            for (double d = radius - 2.0; d <= radius + 1.0; d += 0.5) {
                const QColor pixel = shot.pixelColor((centre + direction * d).toPoint());
                if (distance(pixel, red) > 60 && distance(pixel, blue) > 60) {
                    ++blends;
                    break;
                }
            }
        }
        // At least half of the 360 directions must find a blend.
        QVERIFY2(blends >= 180,
                 qPrintable(QStringLiteral("%1 of 360 directions blend").arg(blends)));
        // Outside the circle the stage stays as it is.
        QCOMPARE(shot.pixelColor(wheel.topLeft() + QPoint(3, 3)), red);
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
        // The explicit length of 26 keeps every byte of the literal. The 500 filler bytes follow,
        // so the file is large but cannot be decoded.
        QByteArray bytes("\xFF\xD8\xFF\xE0 not really a picture", 26);
        bytes += QByteArray(500, '\x7F');
        m_data->writeFile(QStringLiteral("奖品图片/1.jpg"), bytes);

        StageWindow& stage = startWith(QString());
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        PictureBox* slot = stage.components().prizeSlots[0];
        // The slot keeps the broken bytes as they were read.
        QCOMPARE(slot->picture(), bytes);
        const QImage withBroken = slot->grab().toImage();
        slot->setPicture(QByteArray());
        // A slot with undecodable bytes must render exactly like a slot with no picture.
        QCOMPARE(slot->grab().toImage(), withBroken);
    }

    // A write killed part-way leaves its temporary file; the next start clears it away.
    void startUpRemovesTemporaryFilesOfKilledWriters() {
        // The child exits at once and is reaped. Its pid then names a process that no longer
        // exists, and the first temporary file is tagged with that pid.
        const pid_t gone = fork();
        QVERIFY(gone != -1);
        if (gone == 0) {
            _exit(0);
        }
        QCOMPARE(waitpid(gone, nullptr, 0), gone);
        const QString leftover = QStringLiteral(".jieguo.a.tmp%1-0").arg(gone);
        // The second file is tagged with the pid of this test's parent, which is still running, so
        // start-up must leave it in place.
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
