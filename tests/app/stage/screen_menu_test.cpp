// "显示屏" puts the stage, and the effect over it, on the projector and keeps the choice.
#include "app/stage/screen_menu.h"

#include <cstdlib>

#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "app/stage/control_window.h"
#include "app/stage/stage_menu.h"
#include "app/stage/stage_preview.h"
#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "draw/fireworks/firework_effect.h"
#include "draw/fireworks/firework_widget.h"
#include "draw/fixed_clock.h"
#include "draw/stage_fit.h"
#include "framework/dialogs/dialog_frame.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/widgets/interval_timer.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "support/data_folder.h"

using namespace rotafor;

// Counts the timer events that reach a window or anything in it.
class TimerWatch : public QObject {
public:
    explicit TimerWatch(QObject& window) : m_window(window) { qApp->installEventFilter(this); }
    ~TimerWatch() override { qApp->removeEventFilter(this); }
    int events() const { return static_cast<int>(m_receivers.size()); }
    QString receivers() const { return m_receivers.join(QStringLiteral(", ")); }
    void reset() { m_receivers.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            for (const QObject* o = watched; o != nullptr; o = o->parent()) {
                if (o == &m_window) {
                    m_receivers << QString::fromLatin1(watched->metaObject()->className()) +
                                       QLatin1Char(' ') + watched->objectName();
                    break;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QObject& m_window;
    QStringList m_receivers;
};

class ScreenMenuTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::DataFolder> m_data;
    std::optional<services::ScopedMessageBoxHook> m_messages;

    static QScreen* screenNamed(const QString& name) {
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen->name() == name) {
                return screen;
            }
        }
        return nullptr;
    }
    std::unique_ptr<StageWindow> startStage(const QString& settings) {
        m_data->writeSettings(settings);
        auto stage = std::make_unique<StageWindow>(m_data->path());
        stage->show();
        return stage;
    }
    static QMenu* screenMenu(StageWindow& stage) {
        return stage.menu().item(QStringLiteral("显示屏"))->menu();
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("S1"));
    }
    void init() {
        m_data.emplace();
        m_messages.emplace();
    }
    void cleanup() {
        m_messages.reset();
        m_data.reset();
    }

    void listsEveryScreenWithItsSize() {
        auto stage = startStage(QString());
        QVERIFY(stage->menu().item(QStringLiteral("显示屏"))->isVisible());
        emit screenMenu(*stage)->aboutToShow();
        QStringList captions;
        QStringList checked;
        for (QAction* action : screenMenu(*stage)->actions()) {
            captions << action->text();
            if (action->isChecked()) {
                checked << action->objectName();
            }
        }
        QCOMPARE(captions, QStringList({"屏幕 1（主屏，1280×1024）", "屏幕 2（1920×1080）"}));
        QCOMPARE(checked, QStringList{"S1"});
    }

    void chosenScreenCarriesTheStageAndTheEffectAndIsStored() {
        auto stage = startStage(QString());
        QCOMPARE(stage->geometry(), QRect(0, 0, 1280, 1024));
        emit screenMenu(*stage)->aboutToShow();
        QAction* s2 = nullptr;
        for (QAction* action : screenMenu(*stage)->actions()) {
            if (action->objectName() == QStringLiteral("S2")) {
                s2 = action;
            }
        }
        QVERIFY(s2 != nullptr);
        s2->trigger();

        const QRect projector = screenNamed(QStringLiteral("S2"))->geometry();
        QCOMPARE(QString::fromStdString(m_data->store().read(settings::keys::kScreen)),
                 QStringLiteral("S2"));
        QCOMPARE(stage->geometry(), projector);
        QCOMPARE(stage->screen()->name(), QStringLiteral("S2"));
        QCOMPARE(QString::fromStdString(m_data->store().read(settings::keys::kSizeMode)),
                 QStringLiteral("全屏"));
        // Laid out again for the projector's size, and stored so.
        const StageComponents& c = stage->components();
        const QRect stageArea = stage->rect();
        QVERIFY(stageArea.contains(c.wheel->geometry()));
        QVERIFY(stageArea.contains(c.winner->geometry()));
        QCOMPARE(QString::fromStdString(m_data->store().read(settings::keys::kWheelLeft)),
                 QString::number(c.wheel->x()));
        QCOMPARE(QString::fromStdString(m_data->store().read(settings::keys::kWinnerTop)),
                 QString::number(c.winner->y()));
        QVERIFY(c.wheel->height() > 700);

        fireworks::FireworkEffect effect(stage.get());
        effect.show();
        QCOMPARE(effect.fireworks()->showArea(), projector);
        QCOMPARE(effect.mapToGlobal(QPoint(0, 0)), projector.topLeft());
        QVERIFY(effect.surround() == nullptr);

        stage->menu().item(QStringLiteral("窗口"))->trigger();
        QCOMPARE(stage->screen()->name(), QStringLiteral("S2"));
        // The window with its frame: at the projector's corner, 20 pixels short of its size.
        QTRY_COMPARE(stage->frameGeometry(),
                     QRect(projector.topLeft(), projector.size() - QSize(20, 20)));
    }

    static QAction* screenItem(StageWindow& stage, const QString& key) {
        emit screenMenu(stage)->aboutToShow();
        for (QAction* action : screenMenu(stage)->actions()) {
            if (action->objectName() == key) {
                return action;
            }
        }
        return nullptr;
    }

    // With the stage on the projector the operator works on the main screen: the control
    // window, the menu and every dialog open there.
    void operatorWorksOnTheMainScreen() {
        auto stage = startStage(QStringLiteral("[zbt]\r\nlx=真\r\n禁用特效=真\r\n"));
        const QRect laptop = screenNamed(QStringLiteral("S1"))->geometry();
        QVERIFY(stage->findChild<QWidget*>(QStringLiteral("控制窗口")) == nullptr ||
                !stage->findChild<QWidget*>(QStringLiteral("控制窗口"))->isVisible());
        screenItem(*stage, QStringLiteral("S2"))->trigger();

        auto* control = stage->findChild<QWidget*>(QStringLiteral("控制窗口"));
        QVERIFY(control != nullptr);
        QTRY_VERIFY(control->isVisible());
        QCOMPARE(control->screen()->name(), QStringLiteral("S1"));
        QVERIFY(laptop.contains(control->geometry()));
        auto* startStop = control->findChild<QPushButton*>(QStringLiteral("控制_开始停止"));
        testing::FixedClock clock;
        stage->drawControl().setClock(clock);
        startStop->click();
        QVERIFY(stage->drawControl().isRunning());
        QTRY_COMPARE(startStop->text(), QStringLiteral("停止"));
        clock.value += 1000;  // the operator's stop, a second later
        startStop->click();
        QTRY_COMPARE(stage->components().drawButton->text(), QStringLiteral("开始"));
        QTRY_VERIFY(control->findChild<QLabel*>(QStringLiteral("控制_上次中奖"))
                        ->text()
                        .contains(QStringLiteral("号奖品")));

        // A right press on the projector's stage opens the menu on the laptop.
        stage->popUpMenuAt(stage->geometry().center());
        QMenu* menu = stage->menu().menu();
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(laptop.contains(menu->geometry()));
        menu->hide();

        // A dialog of the stage too.
        QDialog dialog(stage.get());
        services::useDialogFrame(dialog);
        dialog.resize(300, 200);
        dialog.show();
        QCOMPARE(dialog.screen()->name(), QStringLiteral("S1"));
        QVERIFY(laptop.contains(dialog.geometry()));
        dialog.hide();
        // And any other dialog of the program.
        QDialog plain(stage.get());
        plain.resize(400, 300);
        plain.show();
        QCOMPARE(plain.screen()->name(), QStringLiteral("S1"));
        QVERIFY(laptop.contains(plain.geometry()));
        plain.hide();

        // Back on the laptop the control window goes.
        screenItem(*stage, QStringLiteral("S1"))->trigger();
        QVERIFY(!control->isVisible());
        QCOMPARE(stage->geometry(), laptop);
    }

    // Eight prize pictures, each of one colour, and the stage on the projector with its
    // control window shown on the laptop.
    std::unique_ptr<StageWindow> startOnTheProjectorWithColouredPrizes(bool fireworks = false) {
        for (int slot = 1; slot <= 8; ++slot) {
            QImage picture(160, 120, QImage::Format_RGB32);
            picture.fill(prizeColour(slot));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "JPG", 95);
            m_data->writeFile(QStringLiteral("奖品图片/%1.jpg").arg(slot), bytes);
        }
        return startStage(QStringLiteral("[zbt]\r\nlx=真\r\n禁用特效=%1\r\n显示屏=S2\r\n")
                              .arg(fireworks ? QStringLiteral("假") : QStringLiteral("真")));
    }
    static QColor prizeColour(int slot) { return QColor::fromHsv(slot * 40, 255, 230); }
    static bool near(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    }
    // The colour the preview shows at the centre of a component of the stage.
    static QColor previewColourAt(const StagePreview& preview, const StageWindow& stage,
                                  const QWidget& component) {
        const QImage picture = preview.pixmap().toImage();
        const QPoint centre = component.geometry().center();
        return picture.pixelColor(centre.x() * picture.width() / stage.width(),
                                  centre.y() * picture.height() / stage.height());
    }

    // The operator sees on the laptop which prize the projector shows.
    void previewShowsTheWinnerAfterADraw() {
        auto stage = startOnTheProjectorWithColouredPrizes();
        QTRY_VERIFY(stage->controlWindow() != nullptr && stage->controlWindow()->isVisible());
        StagePreview* preview = stage->controlWindow()->preview();
        QVERIFY(preview->isVisible());
        QTRY_VERIFY(!preview->pixmap().isNull());
        QCOMPARE(preview->pixmap().width(), StagePreview::kWidth);
        QCOMPARE(preview->pixmap().height(), StagePreview::kWidth * 1080 / 1920);
        const QWidget& winnerBox = *stage->components().winner;
        // The stage's red where the winner picture will be.
        QVERIFY(near(previewColourAt(*preview, *stage, winnerBox), QColor(255, 0, 0)));

        QSignalSpy finished(&stage->drawControl(), &DrawControl::drawFinished);
        stage->drawControl().startRequest();
        QTRY_VERIFY(stage->drawControl().isRunning());
        stage->drawControl().stopRequest();
        QTRY_COMPARE(finished.size(), 1);
        const int slot = finished[0][0].toInt();
        QVERIFY(slot >= 1 && slot <= 8);
        QTRY_VERIFY2(near(previewColourAt(*preview, *stage, winnerBox), prizeColour(slot)),
                     qPrintable(previewColourAt(*preview, *stage, winnerBox).name()));
    }

    // Pictures cost the stage's time: none is taken while the stage is on the main screen,
    // and none while the wheel spins, but for the draw's start.
    void previewTakesPicturesOnlyWhenItIsSeenAndTheWheelRests() {
        auto stage = startOnTheProjectorWithColouredPrizes();
        QTRY_VERIFY(stage->controlWindow() != nullptr && stage->controlWindow()->isVisible());
        StagePreview* preview = stage->controlWindow()->preview();
        QTRY_VERIFY(preview->pictures() > 0);

        // A change on the resting stage shows within a few tenths of a second.
        QTest::qWait(2 * StagePreview::kMinimumIntervalMilliseconds);
        int before = preview->pictures();
        stage->components().mainTitle->setText(QStringLiteral("新标题"));
        QTRY_COMPARE(preview->pictures(), before + 1);

        // While the wheel spins: the draw's start only.
        before = preview->pictures();
        stage->drawControl().startRequest();
        QTRY_VERIFY(stage->components().spinTimer->isActive());
        QTest::qWait(6 * StagePreview::kMinimumIntervalMilliseconds);
        QVERIFY(stage->drawControl().isRunning());
        QCOMPARE(preview->pictures(), before + 1);
        stage->drawControl().stopRequest();
        QTRY_VERIFY(!stage->drawControl().isShowingWin() && !stage->drawControl().isRunning());
        QTRY_VERIFY(preview->pictures() > before + 1);

        // Back on the laptop: the control window goes, and with it every picture.
        screenItem(*stage, QStringLiteral("S1"))->trigger();
        QVERIFY(!stage->controlWindow()->isVisible());
        before = preview->pictures();
        stage->components().mainTitle->setText(QStringLiteral("再换标题"));
        stage->drawControl().startRequest();
        QTRY_VERIFY(stage->drawControl().isRunning());
        stage->drawControl().stopRequest();
        QTRY_VERIFY(!stage->drawControl().isShowingWin() && !stage->drawControl().isRunning());
        QTest::qWait(2 * StagePreview::kMinimumIntervalMilliseconds);
        QCOMPARE(preview->pictures(), before);

        // On the projector again, the preview catches up at once.
        screenItem(*stage, QStringLiteral("S2"))->trigger();
        QTRY_VERIFY(preview->pictures() > before);
    }

    // The win show costs the stage no picture: none from the stop until the fireworks are
    // over, and the winner at once after.
    void previewTakesNoPictureDuringTheWinShow() {
        auto stage = startOnTheProjectorWithColouredPrizes(true);
        QTRY_VERIFY(stage->controlWindow() != nullptr && stage->controlWindow()->isVisible());
        const StagePreview* preview = stage->controlWindow()->preview();
        QTRY_VERIFY(preview->pictures() > 0);
        DrawControl& control = stage->drawControl();
        int atShowEnd = -1;
        connect(&control, &DrawControl::showEnded, this,
                [&atShowEnd, preview] { atShowEnd = preview->pictures(); });
        control.startRequest();
        QTRY_VERIFY(control.isRunning());
        // The draw's start is pictured.
        QTest::qWait(2 * StagePreview::kMinimumIntervalMilliseconds);
        const int atStop = preview->pictures();
        control.stopRequest();
        QVERIFY(control.effectWindow() != nullptr && control.effectWindow()->isVisible());
        QTRY_VERIFY(!control.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(atShowEnd >= 0, DrawControl::kEffectMilliseconds + 10000);
        QCOMPARE(atShowEnd, atStop);
        QTRY_VERIFY(preview->pictures() > atStop);
    }

    // Hidden (the stage back on the laptop), the control window costs nothing: no timer of it
    // or of anything in it wakes the program, also through a whole draw.
    void aHiddenControlWindowWakesNothing() {
        auto stage = startOnTheProjectorWithColouredPrizes();
        QTRY_VERIFY(stage->controlWindow() != nullptr && stage->controlWindow()->isVisible());
        ControlWindow* window = stage->controlWindow();
        TimerWatch watch(*window);
        QTRY_VERIFY2(watch.events() > 0, "the watch hears no timer of the shown window");

        screenItem(*stage, QStringLiteral("S1"))->trigger();
        QVERIFY(!window->isVisible());
        // What the hiding itself sets off (the table lays itself out at once) is done.
        QCoreApplication::processEvents();
        watch.reset();
        stage->components().mainTitle->setText(QStringLiteral("新标题"));
        stage->drawControl().startRequest();
        QTRY_VERIFY(stage->drawControl().isRunning());
        stage->drawControl().stopRequest();
        QTRY_VERIFY(!stage->drawControl().isShowingWin() && !stage->drawControl().isRunning());
        QTest::qWait(1000);
        QVERIFY2(watch.events() == 0, qPrintable(watch.receivers()));
    }

    void storedScreenIsUsedAtStartUp_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("the projector") << "S2" << QRect(1280, 0, 1920, 1080);
        QTest::newRow("gone: the primary") << "S9" << QRect(0, 0, 1280, 1024);
        QTest::newRow("none: the primary") << "" << QRect(0, 0, 1280, 1024);
    }
    void storedScreenIsUsedAtStartUp() {
        QFETCH(QString, stored);
        QFETCH(QRect, geometry);
        auto stage = startStage(QStringLiteral("[zbt]\r\n显示屏=%1\r\n").arg(stored));
        QCOMPARE(stage->geometry(), geometry);
        // The titles span the stage's own screen.
        QCOMPARE(stage->components().mainTitle->width(), geometry.width());
        // A first start is laid out for the screen the stage opens on.
        const draw::StageFit fit =
            draw::fitStage({{geometry.width(), geometry.height()}, 110, 70, {200, 160}});
        QCOMPARE(stage->components().wheel->geometry(),
                 QRect(fit.wheel.left, fit.wheel.top, fit.wheel.width, fit.wheel.height));
    }
};

QTEST_MAIN(ScreenMenuTest)
#include "screen_menu_test.moc"
