// What keeps a draw in front of the audience whole: the blackout covers everything, nothing
// changes the results or the layout under a landing win, and an unplugged projector is told
// without taking the remote's keys. A laptop screen (S1) and a projector beside it (S2).
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "app/stage/clicker_keys.h"
#include "app/stage/control_window.h"
#include "app/stage/screen_menu.h"
#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "framework/dialogs/notices.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/screen/screen.h"
#include "framework/widgets/interval_timer.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "records/draw_log.h"
#include "settings_ui/stage/winner_caption.h"
#include "settings_ui/windows/draw_log_window.h"
#include "settings_ui/windows/new_event_gate.h"
#include "settings_ui/windows/results_window.h"
#include "support/data_folder.h"

using namespace rotafor;

namespace {

const QString kOnTheProjector = QStringLiteral(
    "[zbt]\r\nlx=真\r\n禁用特效=真\r\n显示屏=S2\r\n显示中奖名称=真\r\n"
    "奖品名称1=电视机\r\n奖品名称2=电视机\r\n奖品名称3=电视机\r\n奖品名称4=电视机\r\n"
    "奖品名称5=电视机\r\n奖品名称6=电视机\r\n奖品名称7=电视机\r\n奖品名称8=电视机\r\n");

}  // namespace

class ShowGuardsTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::DataFolder> m_data;
    std::optional<services::ScopedMessageBoxHook> m_messages;
    std::optional<services::ScopedInputBoxHook> m_inputs;
    std::function<int(const services::MessageBoxRequest&)> m_answer;
    std::unique_ptr<StageWindow> m_stage;

    StageWindow& start(const QString& settings = kOnTheProjector) {
        m_data->writeSettings(settings);
        m_stage = std::make_unique<StageWindow>(m_data->path());
        m_stage->show();
        return *m_stage;
    }
    DrawControl& draw() const { return m_stage->drawControl(); }
    ControlWindow& controlWindow() const {
        [&] {
            QTRY_VERIFY(m_stage->controlWindow() && m_stage->controlWindow()->isVisible());
        }();
        return *m_stage->controlWindow();
    }
    QPushButton* controlButton() const {
        return controlWindow().findChild<QPushButton*>(QStringLiteral("控制_开始停止"));
    }
    QString controlState() const {
        return controlWindow().findChild<QLabel*>(QStringLiteral("控制_状态"))->text();
    }
    QWidget* cover() const {
        return m_stage->findChild<QWidget*>(QStringLiteral("黑屏"), Qt::FindDirectChildrenOnly);
    }
    // A whole draw, landed and its quiet show over.
    void wholeDraw() {
        draw().startRequest();
        QVERIFY(draw().isRunning());
        draw().stopRequest();
        draw().spinTick();
        QTRY_VERIFY_WITH_TIMEOUT(!draw().isShowing(), 5000);
    }
    int wins() const {
        int sum = 0;
        for (const auto& key : settings::keys::kWinCounts) {
            sum += QString::fromStdString(m_stage->settings().read(key)).toInt();
        }
        return sum;
    }
    QByteArray drawLog() const {
        QFile file(QString::fromStdString(m_stage->drawRecords().logPath()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int messagesWith(const QString& part) const {
        int count = 0;
        for (const auto& request : m_messages->requests()) {
            count += request.text.contains(part) ? 1 : 0;
        }
        return count;
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("S1"));
    }
    void init() {
        m_data.emplace();
        m_answer = [](const services::MessageBoxRequest&) {
            return services::MessageBoxButton::Ok;
        };
        m_messages.emplace([this](const services::MessageBoxRequest& r) { return m_answer(r); });
        m_inputs.emplace(std::optional<QString>(QString()));
    }
    void cleanup() {
        m_stage.reset();
        services::setStageScreenName(QString());
        m_inputs.reset();
        m_messages.reset();
        m_data.reset();
    }

    // While black, the control window's button only brings the stage back: no draw spins
    // and lands unseen.
    void controlButtonOnlyBringsTheStageBackWhileBlack() {
        start();
        QPushButton* button = controlButton();
        m_stage->clickerKeys().toggleBlank();
        QTRY_VERIFY(button->isEnabled() && button->text() != QStringLiteral("开始"));
        button->click();
        QVERIFY(!m_stage->clickerKeys().isBlanked());
        QVERIFY(!draw().isRunning());
        QCOMPARE(m_stage->components().drawButton->text(), QStringLiteral("开始"));
        QTRY_COMPARE(button->text(), QStringLiteral("开始"));
        button->click();
        QVERIFY(draw().isRunning());

        // Black in the middle of a spin: the control window says the wheel turns on, the
        // button does not stop it, and the auto-stop waits until the stage is back.
        m_stage->clickerKeys().toggleBlank();
        QTRY_VERIFY(controlState().contains(QStringLiteral("黑屏")));
        QVERIFY(controlState().contains(QStringLiteral("转动")));
        QVERIFY(QMetaObject::invokeMethod(m_stage->components().autoStopTimer, "timeout"));
        QVERIFY(draw().isRunning());
        QVERIFY(draw().ticksLeft() > 1);
        button->click();
        QVERIFY(!m_stage->clickerKeys().isBlanked());
        QCOMPARE(draw().ticksLeft(), 1);  // the auto-stop's stop, now in view
        QVERIFY(!draw().isRunning());
    }

    // Nothing of the program shows over the black: the prize name of a win that lands
    // meanwhile, or the panel, stays under the cover.
    void nothingShowsOverTheBlack() {
        start();
        auto* caption = m_stage->findChild<TransparentLabel*>(QStringLiteral("透明标签_中奖名称"));
        QVERIFY(caption != nullptr);
        draw().startRequest();
        draw().stopRequest();
        m_stage->clickerKeys().toggleBlank();
        draw().spinTick();  // lands while black
        QVERIFY(caption->isVisibleTo(m_stage.get()));
        const QObjectList order = m_stage->children();
        QVERIFY(cover()->isVisible());
        QVERIFY2(order.indexOf(cover()) > order.indexOf(caption), "the prize name over the black");
        m_stage->menu().item(QStringLiteral("其它设置"))->trigger();
        QWidget* panel = m_stage->components().panel.frame;
        if (panel->parentWidget() == m_stage.get() && panel->isVisibleTo(m_stage.get())) {
            QVERIFY(m_stage->children().indexOf(cover()) > m_stage->children().indexOf(panel));
        }
    }

    // From the start of a draw until its win has been on show, what would change the prizes,
    // the results or the layout under the landing win is refused, with the reason.
    void menuRefusesWhileADrawIsUnderWay() {
        start();
        const QStringList guarded = {"奖项设置", "适应屏幕", "新活动"};
        auto* reason = controlWindow().findChild<QLabel*>(QStringLiteral("控制_抽奖中不可用"));
        QVERIFY(reason != nullptr);
        QVERIFY(!reason->isVisible());
        draw().startRequest();
        for (const QString& caption : guarded) {
            QAction* item = m_stage->menu().item(caption);
            QVERIFY2(!item->isEnabled(), qPrintable(caption));
            QVERIFY(item->text().startsWith(caption));
            QVERIFY(item->text().contains(QStringLiteral("抽奖中")));
        }
        QVERIFY(m_stage->menu().item(QStringLiteral("主标题"))->isEnabled());
        QTRY_VERIFY(reason->isVisible());
        QVERIFY(reason->text().contains(QStringLiteral("撤销")));
        QVERIFY(reason->text().contains(QStringLiteral("清空中奖")));
        draw().stopRequest();
        draw().spinTick();
        QVERIFY(draw().isShowingWin());
        QVERIFY(!m_stage->menu().item(QStringLiteral("新活动"))->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!draw().isShowing(), 5000);
        for (const QString& caption : guarded) {
            QAction* item = m_stage->menu().item(caption);
            QVERIFY(item->isEnabled());
            QCOMPARE(item->text(), caption);
        }
        QTRY_VERIFY(!reason->isVisible());
    }

    // 撤销 and 清空中奖 in their windows, and 新活动: refused while a draw is under way, also
    // when the draw started while the operator was answering the question.
    void resultsStayWhileADrawIsUnderWay_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("startedWhileAsking");
        for (const char* action : {"撤销", "清空中奖", "新活动"}) {
            QTest::addRow("%s during the draw", action) << QString::fromUtf8(action) << false;
            QTest::addRow("%s, the draw started meanwhile", action)
                << QString::fromUtf8(action) << true;
        }
    }
    void resultsStayWhileADrawIsUnderWay() {
        QFETCH(QString, action);
        QFETCH(bool, startedWhileAsking);
        start();
        wholeDraw();
        QCOMPARE(wins(), 1);
        const QByteArray logBefore = drawLog();
        if (startedWhileAsking) {
            m_answer = [this](const services::MessageBoxRequest& request) {
                if (request.text.contains(QStringLiteral("吗？")) && !draw().isRunning()) {
                    draw().startRequest();
                }
                return services::MessageBoxButton::Ok;
            };
        } else {
            draw().startRequest();
        }
        if (action == QStringLiteral("撤销")) {
            DrawLogWindow window(m_stage->drawRecords(), m_stage.get());
            window.undoLastWin();
        } else if (action == QStringLiteral("清空中奖")) {
            ResultsWindow window(m_stage->settings(), m_stage->prizePictures(), m_stage.get(),
                                 [this](const std::string& reason) {
                                     return m_stage->drawRecords().clearResults(reason);
                                 });
            window.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
        } else {
            drawlog::SystemWallClock clock;
            openNewEventGate(m_stage.get(), m_stage->drawRecords(), clock);
        }
        QVERIFY(draw().isRunning());
        QCOMPARE(wins(), 1);
        QCOMPARE(drawLog(), logBefore);
        QCOMPARE(messagesWith(QStringLiteral("正在抽奖")), 1);
        // The landing win counts beside the one before.
        draw().stopRequest();
        draw().spinTick();
        QCOMPARE(wins(), 2);
    }

    // The projector unplugged in the middle of a draw: the stage comes to the laptop, the
    // operator is told once the show has ended (a box would take the remote's stop), and
    // until he chooses again the menus and the control window follow where the stage is,
    // even when the projector is plugged back in (here: it never left).
    void unpluggedProjectorIsToldAfterTheShow() {
        start();
        QCOMPARE(m_stage->screen()->name(), QStringLiteral("S2"));
        controlWindow();
        draw().startRequest();
        auto* screens = m_stage->findChild<ScreenMenu*>();
        QVERIFY(screens != nullptr);
        screens->comeBackToTheMainScreen();
        QCOMPARE(m_stage->screen()->name(), QStringLiteral("S1"));
        QTest::qWait(100);
        QVERIFY(draw().isRunning());
        QCOMPARE(messagesWith(QStringLiteral("显示屏已断开")), 0);
        draw().stopRequest();
        draw().spinTick();
        QTest::qWait(100);
        QCOMPARE(messagesWith(QStringLiteral("显示屏已断开")), 0);
        QTRY_COMPARE_WITH_TIMEOUT(messagesWith(QStringLiteral("显示屏已断开")), 1, 5000);

        // The projector is there again: 显示屏 ticks the laptop, where the stage is.
        QMenu* menu = m_stage->menu().item(QStringLiteral("显示屏"))->menu();
        emit menu->aboutToShow();
        QStringList ticked;
        for (QAction* item : menu->actions()) {
            if (item->isChecked()) {
                ticked << item->objectName();
            }
        }
        QCOMPARE(ticked, QStringList{"S1"});
        QVERIFY(!services::stageAwayFromOperator());
        QTRY_VERIFY(!m_stage->controlWindow()->isVisible());
        // A right press opens the menu where it was pressed, not in the laptop's middle.
        const QPoint pressed = m_stage->geometry().topLeft() + QPoint(40, 50);
        m_stage->popUpMenuAt(pressed);
        QTRY_VERIFY(m_stage->menu().menu()->isVisible());
        QCOMPARE(m_stage->menu().menu()->pos(), pressed + QPoint(3, 3));
        m_stage->menu().menu()->hide();
        // The stored choice stays for the next start; choosing it again moves the stage.
        QCOMPARE(QString::fromStdString(m_data->store().read(settings::keys::kScreen)),
                 QStringLiteral("S2"));
        for (QAction* item : menu->actions()) {
            if (item->objectName() == QStringLiteral("S2")) {
                item->trigger();
            }
        }
        QCOMPARE(m_stage->screen()->name(), QStringLiteral("S2"));
    }
};

QTEST_MAIN(ShowGuardsTest)
#include "show_guards_test.moc"
