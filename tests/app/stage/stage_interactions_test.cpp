// What the operator does on the stage with the mouse, the menu and the hot key.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/files/files.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "records/log_verifier.h"
#include "support/data_folder.h"

using namespace rotafor;

// A Qt Test fixture that drives the stage through mouse, menu and key events. Before each test,
// init builds a fresh data folder, a message box hook and a shown stage window. After each test,
// cleanup drops them in reverse order, so no stored setting or recorded request carries over to
// the next test.
class StageInteractionsTest : public QObject {
    Q_OBJECT

private:
    // Optional so init can emplace a new folder for each test and cleanup can reset it; the stage
    // reads and writes its settings under this folder's path.
    std::optional<testing::DataFolder> m_data;
    // Answers every message box the stage raises with the current m_answer and keeps the requests,
    // which the tests count and inspect.
    std::optional<services::ScopedMessageBoxHook> m_messages;
    std::unique_ptr<StageWindow> m_stage;
    // Read by the hook when a box is shown, not when the hook is made, so a test can set Cancel
    // after init and the next box gets it; init puts it back to Ok.
    int m_answer = services::MessageBoxButton::Ok;

    const StageComponents& components() const { return m_stage->components(); }
    // Reads a setting straight from the stage's settings; the tests compare it with an empty
    // QString to show that a key was never written.
    QString stored(const settings::Key& key) const {
        return QString::fromStdString(m_stage->settings().read(key));
    }
    // The primary screen's full size, from which the expected full-screen and framed rectangles
    // are built.
    QSize screen() const { return QGuiApplication::primaryScreen()->geometry().size(); }

    // A press at `from`, a move by `by` and a release, all on `handle`.
    static void drag(QWidget* handle, Qt::KeyboardModifiers keys, QPoint from, QPoint by) {
        // Both points are in the handle's own coordinates. The release happens at the point the
        // move reached, so the drag ends where the cursor stopped. The modifiers go with the press
        // and the release.
        QTest::mousePress(handle, Qt::LeftButton, keys, from);
        QTest::mouseMove(handle, from + by);
        QTest::mouseRelease(handle, Qt::LeftButton, keys, from + by);
    }

private slots:
    void init() {
        // A new folder for each test, so settings written by one test never reach another.
        m_data.emplace();
        // The wheel's designed place, stored: the stage keeps its designed layout, where a first
        // start would lay it out for the screen.
        m_data->writeSettings(QStringLiteral("[zbt]\r\n外形框1顶边=160\r\n"));
        m_answer = services::MessageBoxButton::Ok;
        // The lambda captures this and returns m_answer at the moment of each request.
        m_messages.emplace([this](const services::MessageBoxRequest&) { return m_answer; });
        // Built after the settings file is written, so the stored wheel top is read when the stage
        // is constructed.
        m_stage = std::make_unique<StageWindow>(m_data->path());
        m_stage->show();
        // Geometry checks and synthetic mouse events need a window that is actually shown.
        QVERIFY(QTest::qWaitForWindowExposed(m_stage.get()));
    }
    void cleanup() {
        // The stage goes first, while the hook and the folder it was given still exist.
        m_stage.reset();
        m_messages.reset();
        m_data.reset();
    }

    // Choosing 窗口 stores the mode, drops the frameless flag and fits the frame to the screen less
    // 20 pixels each way; a 1024x768 screen gives a 1004x748 frame at the origin. Choosing 全屏
    // makes the stage frameless and screen-sized, and the two items check each other out.
    void sizeModesResizeTheStageAndAreStored() {
        m_stage->menu().item(QStringLiteral("窗口"))->trigger();
        QCOMPARE(stored(settings::keys::kSizeMode), QStringLiteral("窗口"));
        QVERIFY(!(m_stage->windowFlags() & Qt::FramelessWindowHint));
        // The frame, which this platform adds at once, lies on the screen.
        const QRect framed(QPoint(0, 0), screen() - QSize(20, 20));
        // Polls the event loop until the frame matches or the wait times out.
        QTRY_COMPARE(m_stage->frameGeometry(), framed);
        QVERIFY(m_stage->geometry() != framed);
        QVERIFY(m_stage->isVisible());

        // Moving the window and triggering the already-checked item again shows that a repeat
        // choice lays the window out anew rather than doing nothing.
        m_stage->setGeometry(100, 100, 300, 200);
        m_stage->menu().item(QStringLiteral("窗口"))->trigger();
        QTRY_COMPARE(m_stage->frameGeometry(), framed);

        m_stage->menu().item(QStringLiteral("全屏"))->trigger();
        QCOMPARE(stored(settings::keys::kSizeMode), QStringLiteral("全屏"));
        QVERIFY(m_stage->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(m_stage->geometry(), QRect(QPoint(0, 0), screen()));
        QVERIFY(m_stage->menu().item(QStringLiteral("全屏"))->isChecked());
        QVERIFY(!m_stage->menu().item(QStringLiteral("窗口"))->isChecked());
    }

    // Only Ctrl on its own moves a title; Ctrl with Shift, or Alt, leaves it and its stored place
    // alone.
    void titlesMoveWithCtrlAlone_data() {
        QTest::addColumn<int>("keys");
        QTest::addColumn<bool>("moves");
        QTest::newRow("no key") << int(Qt::NoModifier) << false;
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << true;
        QTest::newRow("ctrl and shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("alt") << int(Qt::AltModifier) << false;
    }

    void titlesMoveWithCtrlAlone() {
        QFETCH(int, keys);
        QFETCH(bool, moves);
        TransparentLabel* title = components().mainTitle;
        const QPoint before = title->pos();
        drag(title, Qt::KeyboardModifiers(keys), QPoint(100, 40), QPoint(30, 12));
        // A title at (50,20) dragged by (30,12) ends at (80,32) and stores "80" and "32"; a drag
        // that does not move it stores nothing.
        QCOMPARE(title->pos(), moves ? before + QPoint(30, 12) : before);
        QCOMPARE(stored(settings::keys::kMainTitleLeft),
                 moves ? QString::number(before.x() + 30) : QString());
        QCOMPARE(stored(settings::keys::kMainTitleTop),
                 moves ? QString::number(before.y() + 12) : QString());
    }

    // A plain drag on the background leaves the wheel alone, Ctrl moves it by the background, and
    // a plain drag on the wheel moves it directly. From (100,200), the offsets (-15,25) and then
    // (10,0) give (85,225) and then (95,225).
    void wheelMovesByItsBackgroundWithCtrlAndByItselfWithoutKeys() {
        ShapeBox* wheel = components().wheel;
        const QPoint before = wheel->pos();
        drag(components().wheelBackground, Qt::NoModifier, QPoint(200, 30), QPoint(15, 15));
        QCOMPARE(wheel->pos(), before);
        drag(components().wheelBackground, Qt::ControlModifier, QPoint(200, 30), QPoint(-15, 25));
        QCOMPARE(wheel->pos(), before + QPoint(-15, 25));
        QCOMPARE(stored(settings::keys::kWheelLeft), QString::number(before.x() - 15));
        QCOMPARE(stored(settings::keys::kWheelTop), QString::number(before.y() + 25));

        // Lowered first so the final check shows that the wheel's own drag raised the subtitle
        // back to the top.
        components().subtitle->lower();
        drag(wheel, Qt::NoModifier, QPoint(5, 5), QPoint(10, 0));
        QCOMPARE(wheel->pos(), before + QPoint(-5, 25));
        QCOMPARE(stored(settings::keys::kWheelLeft), QString::number(before.x() - 5));
        // The titles come back to the front after the wheel itself was moved.
        QCOMPARE(m_stage->children().last(), components().subtitle);
    }

    // A drag stops where a grip of the component is left on the stage, in every direction.
    void aDragStopsWhereAGripStaysOnTheStage_data() {
        QTest::addColumn<int>("component");  // 0 main title, 1 winner, 2 wheel
        QTest::addColumn<QPoint>("by");
        // Three components times five offsets give 15 rows; 9000 pixels is far past any screen, so
        // every drag must be stopped.
        for (int component : {0, 1, 2}) {
            for (QPoint by : {QPoint(-9000, 0), QPoint(9000, 0), QPoint(0, -9000), QPoint(0, 9000),
                              QPoint(9000, 9000)}) {
                // Row names read like "2 by 9000,9000".
                QTest::addRow("%d by %d,%d", component, by.x(), by.y()) << component << by;
            }
        }
    }
    void aDragStopsWhereAGripStaysOnTheStage() {
        QFETCH(int, component);
        QFETCH(QPoint, by);
        const StageComponents& c = components();
        // The winner picture is shown so it can be dragged like the title and the wheel.
        c.winner->show();
        QWidget* target = component == 0   ? static_cast<QWidget*>(c.mainTitle)
                          : component == 1 ? static_cast<QWidget*>(c.winner)
                                           : static_cast<QWidget*>(c.wheel);
        // The wheel moves without keys, while the title and the winner need Ctrl, as in the tests
        // above.
        drag(target, component == 2 ? Qt::NoModifier : Qt::ControlModifier, QPoint(5, 5), by);
        const QRect onStage = target->geometry() & m_stage->rect();
        // The part left on the stage must have 40 as its smaller side. Dragged right by 9000 on a
        // 1024-wide stage, the target stops with its left edge at 984. The diagonal row leaves a
        // 40 by 40 corner.
        QCOMPARE(std::min(onStage.width(), onStage.height()), 40);
        const settings::Key& left = component == 0   ? settings::keys::kMainTitleLeft
                                    : component == 1 ? settings::keys::kWinnerLeft
                                                     : settings::keys::kWheelLeft;
        // The stored left is the stopped x, not the place the cursor reached.
        QCOMPARE(stored(left), QString::number(target->x()));
    }

    // A Ctrl drag of zero length still writes the winner's place, whose coordinates are the two
    // values checked.
    void aMoveThatEndsWhereItBeganStillStoresThePlace() {
        drag(components().winner, Qt::ControlModifier, QPoint(10, 10), QPoint(0, 0));
        QCOMPARE(stored(settings::keys::kWinnerLeft), QStringLiteral("38"));
        QCOMPARE(stored(settings::keys::kWinnerTop), QStringLiteral("413"));
    }

    // A right press on a label, a prize slot, the start label and the bare stage all pop up the
    // same menu 3 pixels right of and below the cursor; a press at local (4,4) on a widget at
    // global (300,200) puts the menu at (307,207).
    void rightPressPopsUpTheMenuAtTheCursorPlusThree() {
        for (QWidget* component : QList<QWidget*>{components().subtitle, components().prizeSlots[2],
                                                  components().startLabel, m_stage.get()}) {
            const QPoint at(4, 4);
            QTest::mousePress(component, Qt::RightButton, Qt::NoModifier, at);
            QMenu* menu = m_stage->menu().menu();
            QTRY_VERIFY(menu->isVisible());
            QCOMPARE(menu->pos(), component->mapToGlobal(at) + QPoint(3, 3));
            // Hidden so that the next pass must see the menu appear again.
            menu->hide();
        }
    }

    // Fitted to a large screen the wheel grows past 1000 pixels and stays a circle.
    void wheelStaysRoundAtEverySize() {
        const WheelWidgets wheel = m_stage->wheel();
        // After each resetWheel with these step counts, the container's mask must exclude a corner
        // point and include the centre.
        for (int steps : {0, 4, 12, 30}) {
            resetWheel(wheel, steps);
            const int size = wheel.container->width();
            // Inside the corner a rounded square would keep, outside the circle.
            const QPoint corner(size / 10, size / 10);
            QVERIFY2(!wheel.container->mask().contains(corner),
                     qPrintable(QStringLiteral("%1 steps, %2 px").arg(steps).arg(size)));
            QVERIFY(wheel.container->mask().contains(QPoint(size / 2, size / 2)));
        }
        // Checked after the last pass, with 30 steps, which must give more than 1000 pixels.
        QVERIFY(wheel.container->width() > 1000);
    }

    // The designed items keep their order; the added ones stand between separators above
    // "退出".
    void menuHasTheDesignedItemsInOrder() {
        QStringList captions;
        // Separators become an em dash, so the whole menu compares as one string list.
        for (QAction* action : m_stage->menu().menu()->actions()) {
            captions << (action->isSeparator() ? QStringLiteral("—") : action->text());
        }
        QCOMPARE(captions, QStringList({"奖项设置",   "其它设置",
                                        "转盘放大",   "主标题",
                                        "副标题",     "中奖结果",
                                        "转盘样式",   "字体颜色设置",
                                        "背景图控制", "背景音乐控制",
                                        "界面大小",   "帮助",
                                        "关于",       "—",
                                        "适应屏幕",   "控制窗口",
                                        "显示屏",     "中奖记录",
                                        "新活动",     "—",
                                        "抽奖方式",   "导入名单…",
                                        "—",          "退出"}));
    }

    void helpShowsItsMessage() {
        m_stage->menu().item(QStringLiteral("帮助"))->trigger();
        // Help raises exactly one box, with a fixed caption and a flags value of 0.
        QCOMPARE(m_messages->requests().size(), 1);
        QCOMPARE(m_messages->requests()[0].caption, QStringLiteral("Rotafor帮助信息！"));
        QCOMPARE(m_messages->requests()[0].flags, 0);
        // The original two lines come first, large photos being fine now; the lines of later
        // items follow.
        const QString text = m_messages->requests()[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("1.双击各个图片，可以选择自己的抽奖图片！"
                                                "(数码相机和手机拍的大照片也可以直接用！)"
                                                "\r\n2.右键弹出菜单！\r\n")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("100K")), qPrintable(text));
        // Each fragment only has to occur somewhere in the text; their order is not checked.
        for (const char* line : {"PageDown", "B键", "适应屏幕", "显示屏", "中奖记录", "导出", "PDF",
                                 "撤销", "原因", "新活动", "奖品的名称"}) {
            QVERIFY2(text.contains(QString::fromUtf8(line)), line);
        }
    }

    void aboutNamesTheDataFolder() {
        m_stage->menu().item(QStringLiteral("关于"))->trigger();
        QCOMPARE(m_messages->requests().size(), 1);
        // The text is split on CRLF and must have exactly three lines, the last naming the data
        // folder this test made.
        const QStringList lines = m_messages->requests()[0].text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QStringLiteral("Rotafor ")));
        QCOMPARE(lines[1], QStringLiteral("现场抽奖程序"));
        QCOMPARE(lines[2], QStringLiteral("数据文件夹：") + m_data->path());
    }

    // A subtitle drag writes only the subtitle's keys; the main title's keys stay unwritten, so
    // the two labels keep separate places.
    void subtitleDragStoresTheSubtitlesPlace() {
        TransparentLabel* subtitle = components().subtitle;
        const QPoint before = subtitle->pos();
        drag(subtitle, Qt::ControlModifier, QPoint(100, 20), QPoint(-40, 9));
        QCOMPARE(subtitle->pos(), before + QPoint(-40, 9));
        QCOMPARE(stored(settings::keys::kSubtitleLeft), QString::number(before.x() - 40));
        QCOMPARE(stored(settings::keys::kSubtitleTop), QString::number(before.y() + 9));
        QCOMPARE(stored(settings::keys::kMainTitleLeft), QString());
        QCOMPARE(stored(settings::keys::kMainTitleTop), QString());
    }

    void winnerDragBringsTheTitlesToTheFront() {
        PictureBox* winner = components().winner;
        winner->show();
        // Both titles are lowered so that the order check shows the winner's drag raised them,
        // with the main title just below the subtitle.
        components().mainTitle->lower();
        components().subtitle->lower();
        const QPoint before = winner->pos();
        drag(winner, Qt::ControlModifier, QPoint(10, 10), QPoint(25, -30));
        QCOMPARE(winner->pos(), before + QPoint(25, -30));
        QCOMPARE(stored(settings::keys::kWinnerLeft), QString::number(before.x() + 25));
        QCOMPARE(stored(settings::keys::kWinnerTop), QString::number(before.y() - 30));
        const QObjectList order = m_stage->children();
        QCOMPARE(order.at(order.size() - 2), components().mainTitle);
        QCOMPARE(order.last(), components().subtitle);
    }

    // 退出 asks first; only OK ends the program (every running event loop returns 0).
    void exitFromTheMenuAsksBeforeEnding_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("loopResult");
        // Cancel leaves the program running until the 500 ms timer ends the loop with 7; OK ends
        // every loop with 0 before that timer fires.
        QTest::newRow("cancel") << int(services::MessageBoxButton::Cancel) << 7;
        QTest::newRow("ok") << int(services::MessageBoxButton::Ok) << 0;
    }
    void exitFromTheMenuAsksBeforeEnding() {
        QFETCH(int, answer);
        QFETCH(int, loopResult);
        m_answer = answer;
        QEventLoop loop;
        // Queued so the item is triggered only once loop.exec() is running, which gives the exit a
        // loop to end.
        QTimer::singleShot(0, this,
                           [this] { m_stage->menu().item(QStringLiteral("退出"))->trigger(); });
        // Parented to the loop, so this fallback exit with 7 only marks that nothing else ended
        // the loop in time.
        QTimer::singleShot(500, &loop, [&loop] { loop.exit(7); });
        QCOMPARE(loop.exec(), loopResult);
        QCOMPARE(m_messages->requests().size(), 1);
        QCOMPARE(m_messages->requests()[0].text, QStringLiteral("确定退出程序吗？"));
        QCOMPARE(m_messages->requests()[0].caption, QStringLiteral("确定退出吗？"));
        // OK and Cancel, Cancel the default: a stray Return does not quit.
        QCOMPARE(m_messages->requests()[0].flags,
                 services::MessageBoxStyle::OkCancel | services::MessageBoxStyle::DefaultButton2);
    }

    void cancelledExitKeepsTheStageOpen() {
        m_answer = services::MessageBoxButton::Cancel;
        // With Cancel chosen, close() returns false and the stage stays visible after asking once.
        QVERIFY(!m_stage->close());
        QVERIFY(m_stage->isVisible());
        QCOMPARE(m_messages->requests().size(), 1);
        QCOMPARE(m_messages->requests()[0].text, QStringLiteral("确定退出程序吗？"));
        QCOMPARE(m_messages->requests()[0].caption, QStringLiteral("确定退出吗？"));
        // OK and Cancel, Cancel the default: a stray Return does not quit.
        QCOMPARE(m_messages->requests()[0].flags,
                 services::MessageBoxStyle::OkCancel | services::MessageBoxStyle::DefaultButton2);
        // With OK chosen, the second close goes through.
        m_answer = services::MessageBoxButton::Ok;
        QVERIFY(m_stage->close());
    }

    void styleChoiceIsStoredAndChecked() {
        // Choosing 样式三 stores "zp3", puts the third style picture on the wheel background and
        // leaves only that style checked.
        m_stage->menu().item(QStringLiteral("样式三"))->trigger();
        QCOMPARE(stored(settings::keys::kStyle), QStringLiteral("zp3"));
        QCOMPARE(components().wheelBackground->picture(), wheelStylePicture(3));
        QVERIFY(!m_stage->menu().item(QStringLiteral("样式一"))->isChecked());
        QVERIFY(m_stage->menu().item(QStringLiteral("样式三"))->isChecked());
        // The next start-up shows it again.
        m_stage = std::make_unique<StageWindow>(m_data->path());
        QCOMPARE(components().wheelBackground->picture(), wheelStylePicture(3));
        QVERIFY(m_stage->menu().item(QStringLiteral("样式三"))->isChecked());
    }

    void enlargeItemGrowsTheWheelOnce() {
        // One step of enlarging gives a 440 by 440 wheel, and no size-step count is stored.
        m_stage->menu().item(QStringLiteral("转盘放大"))->trigger();
        QCOMPARE(components().wheel->size(), QSize(440, 440));
        QCOMPARE(stored(settings::keys::kSizeSteps), QString());
    }

    void shiftQArmsTheDrawMarker() {
        // Key clicks reach the stage only when it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(m_stage.get()));
        // Q without Shift leaves the marker hidden; with Shift it shows the marker and arms the
        // draw's marker.
        QTest::keyClick(m_stage.get(), Qt::Key_Q);
        QVERIFY(components().marker->isHidden());
        QTest::keyClick(m_stage.get(), Qt::Key_Q, Qt::ShiftModifier);
        QTRY_VERIFY(components().marker->isVisibleTo(m_stage.get()));
        QVERIFY(m_stage->prizeDraw().markerArmed());
    }

    // 禁用指定结果 (off by default): when on, Shift+Q arms nothing; each switch is a 设置 line.
    void theFairDrawSwitchKeepsShiftQFromDesignating() {
        // The switch is found by its object name and is off in a fresh folder.
        auto* fair = m_stage->findChild<QCheckBox*>(QStringLiteral("选择框_禁用指定结果"));
        QVERIFY(fair != nullptr);
        QVERIFY(!fair->isChecked());
        fair->setChecked(true);
        // The box takes effect only when the panel's save button is clicked, which stores "真".
        components().panel.save->click();
        QCOMPARE(stored(settings::keys::kDesignatedDisabled), QStringLiteral("真"));
        QVERIFY(QTest::qWaitForWindowActive(m_stage.get()));
        QTest::keyClick(m_stage.get(), Qt::Key_Q, Qt::ShiftModifier);
        // Giving queued events a moment before asserting that nothing happened, since a polling
        // check cannot prove an absence.
        QTest::qWait(50);
        QVERIFY(!m_stage->prizeDraw().markerArmed());
        QVERIFY(components().marker->isHidden());

        fair->setChecked(false);
        components().panel.save->click();
        components().panel.save->click();  // saved again unchanged: no line
        QTest::keyClick(m_stage.get(), Qt::Key_Q, Qt::ShiftModifier);
        QTRY_VERIFY(m_stage->prizeDraw().markerArmed());

        std::vector<drawlog::Entry> lines;
        // The test expects read to return a false value and fill the lines from the stage's draw
        // record log.
        QVERIFY(!drawlog::read(m_stage->drawRecords().logPath(), lines));
        // Two entries: one for turning the switch on, one for turning it off; the unchanged save
        // adds none.
        QCOMPARE(lines.size(), size_t{2});
        QCOMPARE(lines[0].kind, drawlog::Kind::Settings);
        QCOMPARE(lines[0].reason, std::string(drawlog::kDesignatedDisabledReason));
        QCOMPARE(lines[1].reason, std::string(drawlog::kDesignatedAllowedReason));
        QVERIFY(lines[1].table.has_value());
        // The designation was possible for a while but never used: the count is zero while
        // possible is true.
        QVERIFY(!drawlog::designatedUse(lines, false).count);
        QVERIFY(drawlog::designatedUse(lines, false).possible);
    }
};

// Builds the application object and runs each private slot as a test, with init and cleanup around
// each one.
QTEST_MAIN(StageInteractionsTest)
#include "stage_interactions_test.moc"
