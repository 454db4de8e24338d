// What the operator sees on the laptop while the stage fills a projector: the control window
// and the other-settings panel, never shown to the audience.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include "app/stage/clicker_keys.h"
#include "app/stage/control_window.h"
#include "app/stage/stage_menu.h"
#include "app/stage/stage_preview.h"
#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/widgets/interval_timer.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "support/data_folder.h"

using namespace rotafor;

namespace {

// Only slot 1 has stock, so every draw gives 电视机.
const QString kPrizes = QStringLiteral(
    "禁用特效=真\r\n奖品名称1=电视机\r\n一=5\r\n二=0\r\n三=0\r\n四=0\r\n五=0\r\n六=0\r\n七=0\r\n"
    "八=0\r\n");

QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            return screen;
        }
    }
    return nullptr;
}

}  // namespace

class OperatorViewTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::DataFolder> m_data;
    std::optional<services::ScopedMessageBoxHook> m_messages;

    std::unique_ptr<StageWindow> startStage(const QString& screen) {
        m_data->writeSettings(QStringLiteral("[zbt]\r\n显示屏=%1\r\n").arg(screen) + kPrizes);
        auto stage = std::make_unique<StageWindow>(m_data->path());
        stage->show();
        return stage;
    }
    static ControlWindow* shownControlWindow(StageWindow& stage) {
        [&] {
            QTRY_VERIFY(stage.controlWindow() != nullptr && stage.controlWindow()->isVisible());
        }();
        return stage.controlWindow();
    }
    static void chooseScreen(StageWindow& stage, const QString& key) {
        QMenu* screens = stage.menu().item(QStringLiteral("显示屏"))->menu();
        emit screens->aboutToShow();
        for (QAction* action : screens->actions()) {
            if (action->objectName() == key) {
                action->trigger();
            }
        }
    }
    static void drawOnce(StageWindow& stage) {
        QSignalSpy finished(&stage.drawControl(), &DrawControl::drawFinished);
        stage.drawControl().startRequest();
        QTRY_VERIFY(stage.drawControl().isRunning());
        stage.drawControl().stopRequest();
        QTRY_COMPARE(finished.size(), 1);
        QTRY_VERIFY(!stage.drawControl().isShowingWin());
    }
    static QColor previewCentre(const StagePreview& preview) {
        const QImage picture = preview.pixmap().toImage();
        return picture.isNull() ? QColor() : picture.pixelColor(picture.rect().center());
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("S1"));
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
    }
    void init() {
        m_data.emplace();
        m_messages.emplace();
    }
    void cleanup() {
        m_messages.reset();
        m_data.reset();
    }

    // On a 1366 x 768 laptop the whole window fits, all eight prizes in sight by name.
    void controlWindowShowsEveryPrizeByName_data() {
        QTest::addColumn<QString>("projector");
        QTest::newRow("1920x1080") << "S2";
        QTest::newRow("1024x768") << "S3";
    }
    void controlWindowShowsEveryPrizeByName() {
        QFETCH(QString, projector);
        auto stage = startStage(projector);
        ControlWindow* control = shownControlWindow(*stage);
        QTRY_VERIFY(!control->preview()->pixmap().isNull());
        QTest::qWait(50);  // the layout settles

        const QRect laptop = screenNamed(QStringLiteral("S1"))->availableGeometry();
        QVERIFY2(laptop.contains(control->geometry()),
                 qPrintable(QStringLiteral("%1x%2").arg(control->width()).arg(control->height())));
        // Room above for the title bar that a window manager adds.
        QVERIFY(control->height() <= laptop.height() - 30);
        QTableWidget* prizes = control->prizeTable();
        QCOMPARE(prizes->rowCount(), 8);
        QCOMPARE(prizes->verticalScrollBar()->maximum(), 0);
        const int lastRowBottom = prizes->rowViewportPosition(7) + prizes->rowHeight(7);
        QVERIFY2(
            lastRowBottom <= prizes->viewport()->height(),
            qPrintable(
                QStringLiteral("%1 > %2").arg(lastRowBottom).arg(prizes->viewport()->height())));
        QVERIFY(prizes->mapTo(control, QPoint(0, prizes->height())).y() <= control->height());
        QCOMPARE(prizes->item(0, 0)->text(), QStringLiteral("电视机"));
        QCOMPARE(prizes->item(1, 0)->text(), QStringLiteral("第2号奖品"));
        QCOMPARE(prizes->item(0, 1)->text(), QStringLiteral("5"));

        drawOnce(*stage);
        QTRY_COMPARE(control->findChild<QLabel*>(QStringLiteral("控制_上次中奖"))->text(),
                     QStringLiteral("上次中奖：电视机"));
        QTRY_COMPARE(prizes->item(0, 1)->text(), QStringLiteral("4"));
        const QString log =
            control->findChild<QPlainTextEdit*>(QStringLiteral("控制_记录"))->toPlainText();
        QVERIFY2(log.contains(QStringLiteral("电视机，剩余 4")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("号奖品")), qPrintable(log));
    }

    // Shift+Q arms the next result: the control window says so until the draw used it; the
    // stage shows nothing of it, and 帮助 names the key.
    void designatedResultShowsInTheControlWindowOnly() {
        auto stage = startStage(QStringLiteral("S2"));
        ControlWindow* control = shownControlWindow(*stage);
        auto* designated = control->findChild<QLabel*>(QStringLiteral("控制_已指定"));
        QVERIFY(designated != nullptr);
        QVERIFY(!designated->isVisible());
        stage->armDrawMarker();
        QTRY_VERIFY(designated->isVisible());
        QCOMPARE(designated->text(), QStringLiteral("已指定"));
        QVERIFY(!stage->components().marker->text().contains(QStringLiteral("已指定")));
        drawOnce(*stage);
        QTRY_VERIFY(!designated->isVisible());

        stage->menu().item(QStringLiteral("帮助"))->trigger();
        const QString help = m_messages->requests().last().text;
        QVERIFY2(
            help.contains(QStringLiteral("Shift+Q")) && help.contains(QStringLiteral("已指定")),
            qPrintable(help));
    }

    // Closed by the operator, the control window comes back from the menu; the item is there
    // only while the stage is away from the laptop.
    void menuReopensTheControlWindow() {
        auto stage = startStage(QStringLiteral("S2"));
        ControlWindow* control = shownControlWindow(*stage);
        QAction* item = stage->menu().item(QStringLiteral("控制窗口"));
        QVERIFY(item != nullptr);
        QVERIFY(item->isVisible());
        control->close();
        QVERIFY(!control->isVisible());
        item->trigger();
        QTRY_VERIFY(control->isVisible());
        QCOMPARE(control->screen()->name(), QStringLiteral("S1"));

        chooseScreen(*stage, QStringLiteral("S1"));
        QTRY_VERIFY(!control->isVisible());
        QVERIFY(!item->isVisible());
        chooseScreen(*stage, QStringLiteral("S3"));
        QTRY_VERIFY(item->isVisible());
    }

    // B blacks the projector out; the operator's preview goes black too, even during a spin
    // when no picture of the stage is taken.
    void previewIsBlackWhileTheStageIs() {
        auto stage = startStage(QStringLiteral("S2"));
        StagePreview* preview = shownControlWindow(*stage)->preview();
        QTRY_VERIFY(previewCentre(*preview).isValid());
        const QColor black(0, 0, 0);
        QVERIFY(previewCentre(*preview) != black);

        stage->drawControl().startRequest();
        QTRY_VERIFY(stage->drawControl().isRunning());
        QTest::qWait(2 * StagePreview::kMinimumIntervalMilliseconds);
        stage->clickerKeys().toggleBlank();
        QVERIFY(stage->clickerKeys().isBlanked());
        QTRY_COMPARE(previewCentre(*preview), black);
        QTest::qWait(3 * StagePreview::kMinimumIntervalMilliseconds);
        QCOMPARE(previewCentre(*preview), black);
        stage->clickerKeys().toggleBlank();
        QTRY_VERIFY(previewCentre(*preview) != black);
        stage->drawControl().stopRequest();
        QTRY_VERIFY(!stage->drawControl().isRunning() && !stage->drawControl().isShowingWin());

        // Blacked out at rest, and the preview opened while black.
        stage->clickerKeys().toggleBlank();
        QTRY_COMPARE(previewCentre(*preview), black);
        stage->controlWindow()->close();
        stage->menu().item(QStringLiteral("控制窗口"))->trigger();
        QTest::qWait(3 * StagePreview::kMinimumIntervalMilliseconds);
        QCOMPARE(previewCentre(*preview), black);
    }

    // 其它设置 with the stage on a projector: the same panel, in a window of its own on the
    // laptop; on the laptop's stage, on the stage as before.
    void otherSettingsOpenOnTheOperatorsScreen() {
        auto stage = startStage(QStringLiteral("S2"));
        shownControlWindow(*stage);
        const SettingsPanel& panel = stage->components().panel;
        QCOMPARE(panel.caption->text(), QStringLiteral("● 其它设置"));

        stage->menu().item(QStringLiteral("其它设置"))->trigger();
        auto* window = stage->findChild<QWidget*>(QStringLiteral("其它设置窗口"));
        QVERIFY(window != nullptr);
        QTRY_VERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        QCOMPARE(window->windowTitle(), QStringLiteral("其它设置"));
        QCOMPARE(window->screen()->name(), QStringLiteral("S1"));
        QVERIFY(screenNamed(QStringLiteral("S1"))->geometry().contains(window->geometry()));
        QCOMPARE(panel.frame->window(), window);
        QVERIFY(panel.frame->isVisible());
        QCOMPARE(stage->components().focusKeeper->period(), 0);
        // A drag on the panel does not move it inside its window.
        QTest::mousePress(panel.frame, Qt::LeftButton, {}, QPoint(100, 5));
        QTest::mouseMove(panel.frame, QPoint(160, 60));
        QTest::mouseRelease(panel.frame, Qt::LeftButton, {}, QPoint(160, 60));
        QCOMPARE(panel.frame->pos(), QPoint(0, 0));

        // The close box: nothing saved, the typed speed kept for the next draw.
        panel.speed->setText(QStringLiteral("45"));
        window->close();
        QVERIFY(!window->isVisible());
        QVERIFY(!panel.frame->isVisible());
        QCOMPARE(panel.frame->parentWidget(), stage.get());
        QCOMPARE(stage->components().focusKeeper->period(), 200);
        QCOMPARE(QString::fromStdString(m_data->store().read(settings::keys::kSpeed)), QString());
        QCOMPARE(panel.speed->text(), QStringLiteral("45"));

        // 保存 stores, applies and closes, as on the stage.
        stage->menu().item(QStringLiteral("其它设置"))->trigger();
        QTRY_VERIFY(window->isVisible());
        panel.winnerWidth->setText(QStringLiteral("300"));
        panel.save->click();
        QVERIFY(!window->isVisible());
        QCOMPARE(panel.frame->parentWidget(), stage.get());
        QVERIFY(!panel.frame->isVisible());
        QCOMPARE(QString::fromStdString(m_data->store().read(settings::keys::kSpeed)),
                 QStringLiteral("45"));
        QCOMPARE(stage->components().winner->width(), 300);
        QCOMPARE(stage->components().focusKeeper->period(), 200);

        // With the stage back on the laptop the panel lies on the stage; open there, it goes
        // into its window when the stage moves to the projector.
        chooseScreen(*stage, QStringLiteral("S1"));
        stage->menu().item(QStringLiteral("其它设置"))->trigger();
        QCOMPARE(panel.frame->parentWidget(), stage.get());
        QVERIFY(panel.frame->isVisible());
        QVERIFY(!window->isVisible());
        chooseScreen(*stage, QStringLiteral("S3"));
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(panel.frame->window(), window);
        QCOMPARE(window->screen()->name(), QStringLiteral("S1"));
    }
};

QTEST_MAIN(OperatorViewTest)
#include "operator_view_test.moc"
