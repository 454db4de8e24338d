// The draw log on the stage and in its window: recording, the table, undo and export.
#include "settings_ui/windows/draw_log_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "draw/prize_draw.h"
#include "framework/dialogs/common_dialog.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/io/write_steps.h"
#include "framework/widgets/picture_box.h"
#include "records/draw_log.h"
#include "records/logged_draw_records.h"
#include "records/new_event.h"
#include "settings_ui/draw_log_export.h"
#include "support/data_folder.h"
#include "support/python_check.h"
#include "support/recording_sound_player.h"
#include "tests/draw/fixed_clock.h"

using namespace rotafor;
using rotafor::testing::runPython;

namespace {

// A WallClock that hands back whatever moment its public `time` field holds, so each log line a
// test records carries a stamp the test chose; init puts the field back to the same moment before
// every test.
class FixedWallClock final : public drawlog::WallClock {
public:
    // Returns the field unchanged, so every line recorded between two edits of `time` carries the
    // same stamp.
    drawlog::LocalTime now() override { return time; }
    // Tests change single members, such as `second` or `minute`, to give later lines a different
    // stamp; the table and the report then show those seconds and minutes.
    drawlog::LocalTime time{2026, 5, 1, 14, 3, 9, 480};
};

// An unopenable or missing file reads as an empty array rather than failing, so a check such as
// "the old file is unchanged" still compares two values when the target was never written.
QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the whole log through its own path, for drawlog::parse and for byte comparisons.
std::string readLog(const settings::LoggedDrawRecords& log) {
    return readFileBytes(QString::fromStdString(log.logPath())).toStdString();
}

}  // namespace

// Each test runs against a fresh data folder and a message box hook that init creates and cleanup
// destroys, so no test sees another's files, messages or clock.
class DrawLogWindowTest : public QObject {
    Q_OBJECT

private:
    // Optional so that init can emplace a new folder for each test and cleanup can drop it,
    // removing its files.
    std::optional<testing::DataFolder> m_data;
    // Records every message box request; the answer each one gets is read from m_answer at the
    // moment it is asked, so a test can switch answers between clicks.
    std::optional<services::ScopedMessageBoxHook> m_messages;
    // The button every hooked message box returns; tests set Cancel to decline a confirmation and
    // Ok to accept it.
    int m_answer = services::MessageBoxButton::Ok;
    FixedWallClock m_clock;

    // Builds the log over `store` with m_clock, so the lines it writes are stamped with the test's
    // fixed moment.
    settings::LoggedDrawRecords records(const settings::SettingsStore& store) {
        return settings::LoggedDrawRecords(store, m_clock);
    }
    // A cell without an item reads as an empty string instead of dereferencing a null item.
    QString cell(QTableWidget* table, int row, int column) const {
        const QTableWidgetItem* item = table->item(row, column);
        return item != nullptr ? item->text() : QString();
    }

private slots:
    // 导出… with `target` chosen in the save dialog.
    static void exportTo(settings::LoggedDrawRecords& log, const QString& target) {
        // The hook stands in for the save dialog: it puts `target` in as the file name and returns
        // true as if the operator accepted it, and it is removed when this function returns.
        services::ScopedCommonDialogHook chooser([&target](services::CommonDialog& dialog) {
            dialog.setFileName(target);
            return true;
        });
        // A new window per call, so each export reads the log as it stands at that moment.
        DrawLogWindow window(log);
        // The tests read the resulting message right after this call, so the click returns only
        // once the export has ended, one way or another.
        window.findChild<QPushButton*>(QStringLiteral("按钮_导出"))->click();
    }

    // The folder is created first because the settings written below go into it, and the hook's
    // lambda captures `this` so it always answers with the current m_answer.
    void init() {
        m_data.emplace();
        m_answer = services::MessageBoxButton::Ok;
        m_clock.time = {2026, 5, 1, 14, 3, 9, 480};
        m_messages.emplace([this](const services::MessageBoxRequest&) { return m_answer; });
        // The default settings give slots 一, 二 and 三 three prizes each; winCounts() is indexed
        // from zero, so winCounts()[2] is the third slot.
        m_data->writeSettings(QStringLiteral("[zbt]\r\n一=3\r\n二=3\r\n三=3\r\n"));
    }
    // The hook is dropped before the folder, the reverse of the order init built them in.
    void cleanup() {
        m_messages.reset();
        m_data.reset();
    }

    void aDrawOnTheStageIsLogged() {
        // Only slot 三 has stock, one prize, so the single draw must land on slot 3 and leave 0;
        // effects are off so the draw ends within the calls below.
        m_data->writeSettings(QStringLiteral("[zbt]\r\n一=0\r\n二=0\r\n三=1\r\n禁用特效=真\r\n"));
        QStringList sounds;
        // The recording player collects sound names into `sounds` instead of playing anything.
        StageWindow stage(m_data->path(), std::make_unique<testing::RecordingSoundPlayer>(sounds));
        stage.components().panel.disableEffects->setChecked(true);
        // The win is on the disk when the draw is reported done: the log synced, jieguo.a
        // replaced and its folder synced.
        const std::string logPath = stage.drawRecords().logPath();
        // The two paths the step handler below looks for when it classifies the recorded steps.
        const std::string resultsPath = m_data->store().resultsPath();
        std::vector<std::pair<io::WriteStep, std::string>> steps;
        // Every write step is recorded with its path and allowed to succeed, since the hook
        // returns 0 as its error.
        io::setWriteStepHook([&steps](io::WriteStep step, const std::string& path) {
            steps.emplace_back(step, path);
            return 0;
        });
        QStringList doneBefore;
        // The handler runs at the moment the draw is reported done and lists the steps already on
        // disk by then; a folder sync counts only after the results rename, so a sync of some
        // other folder earlier on does not match.
        connect(&stage.drawControl(), &DrawControl::drawFinished, this, [&] {
            bool replaced = false;
            for (const auto& [step, path] : steps) {
                if (step == io::WriteStep::Sync && path == logPath) {
                    doneBefore << QStringLiteral("log synced");
                } else if (step == io::WriteStep::Rename && path == resultsPath) {
                    replaced = true;
                    doneBefore << QStringLiteral("jieguo.a replaced");
                } else if (step == io::WriteStep::SyncFolder && replaced) {
                    doneBefore << QStringLiteral("folder synced");
                }
            }
        });
        // Start, stop and one spin tick make one complete draw with effects off, so drawFinished
        // has fired by the time the comparison below runs.
        stage.drawControl().startRequest();
        stage.drawControl().stopRequest();
        stage.drawControl().spinTick();
        // An empty hook stops the recording, so later writes in this test are not counted.
        io::setWriteStepHook({});
        QCOMPARE(doneBefore,
                 QStringList({QStringLiteral("jieguo.a replaced"), QStringLiteral("folder synced"),
                              QStringLiteral("log synced")}));
        std::vector<drawlog::Entry> entries;
        // Calls in this file are checked with `!`, so a false or empty return means the call
        // succeeded.
        QVERIFY(!drawlog::read(stage.drawRecords().logPath(), entries));
        QCOMPARE(entries.size(), size_t{1});
        QCOMPARE(entries[0].slot, 3);
        // Slot 3 held one prize and this win took it, leaving 0 in the line.
        QCOMPARE(entries[0].stockLeft, std::optional<std::int64_t>(0));
        // The third slot's count went from 0 to 1 in the results file as well as in the log.
        QCOMPARE(m_data->store().winCounts()[2], 1.0);
    }

    // The count never waits for the log: the win counts, and the operator hears once, naming
    // the log, that its lines will be written later.
    void aLogThatCannotBeWrittenIsToldOnceAndTheWinsStillCount() {
        // Slot 三 holds two prizes, so both draws below land there and both are counted.
        m_data->writeSettings(QStringLiteral("[zbt]\r\n一=0\r\n二=0\r\n三=2\r\n"));
        // A folder under the log's name stops the log from being opened, which is what the message
        // below must describe as "是一个文件夹".
        QVERIFY(QDir(m_data->path()).mkdir(QStringLiteral("中奖记录.csv")));
        QStringList sounds;  // the log's notice alone, whatever sound this machine has
        StageWindow stage(m_data->path(), std::make_unique<testing::RecordingSoundPlayer>(sounds));
        stage.components().panel.disableEffects->setChecked(true);
        // Two draws, so the test can show that the second failed write does not bring a second
        // notice.
        for (int draw = 0; draw < 2; ++draw) {
            stage.drawControl().startRequest();
            stage.drawControl().stopRequest();
            stage.drawControl().spinTick();
            stage.drawControl().endShow();  // Esc ends the win's quiet second
        }
        // Both wins are counted in the results even though neither line reached the log.
        QCOMPARE(m_data->store().winCounts()[2], 2.0);
        // The notice may come through the event loop, so QTRY_COMPARE waits for it; the 50 ms wait
        // then gives any second notice time to appear before the count is checked again.
        QTRY_COMPARE(m_messages->requests().size(), 1);
        QTest::qWait(50);
        QCOMPARE(m_messages->requests().size(), 1);
        const QString text = m_messages->requests()[0].text;
        // The notice names the log file, says the wins are still counted and that the log could
        // not be read because it is a folder, and uses none of the words meant for a missing write
        // right, a lost win or a missing file.
        QVERIFY2(text.contains(QStringLiteral("中奖记录.csv")) &&
                     text.contains(QStringLiteral("仍然记入中奖结果")) &&
                     text.contains(QStringLiteral("无法读出")) &&
                     text.contains(QStringLiteral("原因：是一个文件夹")) &&
                     !text.contains(QStringLiteral("写入权限")) &&
                     !text.contains(QStringLiteral("未能记入中奖结果")) &&
                     !text.contains(QStringLiteral("程序按没有这个文件继续运行")),
                 qPrintable(text));
    }

    // "清空中奖" on the results window the stage opens is a line of the log, and the undo
    // after it finds nothing before it.
    void clearingTheResultsIsLogged() {
        // Only slot 一, with three prizes, so the single win and the clearing both concern the
        // first slot.
        m_data->writeSettings(QStringLiteral("[zbt]\r\n一=3\r\n"));
        StageWindow stage(m_data->path());
        // One win before the window opens, so the log holds that win and then the clearing: two
        // entries.
        QVERIFY(!stage.drawRecords().recordWin(1, false));
        bool clicked = false;
        // With a zero delay the timer fires only once the results window's modal loop is running;
        // it clicks 按钮1 on whatever modal window is active and then closes that window so
        // trigger() can return. With no modal window, `clicked` stays false and the check below
        // fails.
        QTimer::singleShot(0, this, [&clicked] {
            QWidget* window = QApplication::activeModalWidget();
            if (window == nullptr) {
                return;
            }
            if (auto* clear = window->findChild<QPushButton*>(QStringLiteral("按钮1"))) {
                clear->click();
                clicked = true;
            }
            window->close();
        });
        {
            // The password (empty), then the clearing's reason.
            QStringList answers = {QString(), QStringLiteral("第二轮抽奖")};
            // Answers are handed out in order, one per input box: the first call gets the empty
            // password, the second gets the reason.
            services::ScopedInputBoxHook inputs(
                [&answers](const services::InputBoxRequest&) { return answers.takeFirst(); });
            // trigger() blocks inside the results window until the timer closes it; the input hook
            // ends with this block.
            stage.menu().item(QStringLiteral("中奖结果"))->trigger();
        }
        QVERIFY(clicked);
        // The clearing set the first slot's count back to 0.
        QCOMPARE(m_data->store().winCounts()[0], 0.0);
        std::vector<drawlog::Entry> entries;
        QVERIFY(!drawlog::read(stage.drawRecords().logPath(), entries));
        QCOMPARE(entries.size(), size_t{2});
        QVERIFY(entries.back().kind == drawlog::Kind::Clear);
        QCOMPARE(entries.back().reason, std::string("第二轮抽奖"));
        std::optional<drawlog::Entry> last;
        // After a clearing there is no win left to take back, so lastUndoable succeeds and leaves
        // `last` empty.
        QVERIFY(!stage.drawRecords().lastUndoable(last));
        QVERIFY(!last);
    }

    void menuItemAsksThePasswordOfTheResults() {
        m_data->writeSettings(QStringLiteral("[zbt]\r\n一=3\r\n"));
        StageWindow stage(m_data->path());
        QVERIFY(!stage.drawRecords().recordWin(1, false));

        {
            // A wrong password gives exactly one message with the wrong-password text, and the
            // window is not opened, so trigger() returns at once.
            services::ScopedInputBoxHook wrong(QStringLiteral("not the password"));
            stage.menu().item(QStringLiteral("中奖记录"))->trigger();
            QCOMPARE(m_messages->requests().size(), 1);
            QCOMPARE(m_messages->requests()[0].text, QStringLiteral("密码不正确！"));
        }
        int rowsSeen = -1;
        // The timer reads the table's row count only when the active modal window is the draw log
        // window, then closes it with its own button; any other modal window is just closed so the
        // test cannot hang, leaving rowsSeen at -1.
        QTimer::singleShot(0, this, [&rowsSeen] {
            auto* window = qobject_cast<DrawLogWindow*>(QApplication::activeModalWidget());
            if (window != nullptr) {
                rowsSeen =
                    window->findChild<QTableWidget*>(QStringLiteral("表格_中奖记录"))->rowCount();
                window->findChild<QPushButton*>(QStringLiteral("按钮_关闭"))->click();
            } else if (QApplication::activeModalWidget() != nullptr) {
                QApplication::activeModalWidget()->close();
            }
        });
        // This hook's answer is used for the second trigger below.
        services::ScopedInputBoxHook right(QString{});  // the initial password is empty
        stage.menu().item(QStringLiteral("中奖记录"))->trigger();
        // One row, the single win recorded above.
        QCOMPARE(rowsSeen, 1);
    }

    void tableShowsNewestFirstWithTotals() {
        // Slot 1 gets a prize name; slot 3 has none, so it is shown as 第3号奖品.
        m_data->writeSettings(
            QStringLiteral("[zbt]\r\n一=3\r\n二=3\r\n三=3\r\n奖品名称1=平板电脑\r\n"));
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        // The first win is stamped at second 9; the two wins on slot 3 below are stamped at second
        // 20, and the second of them passes true.
        QVERIFY(!log.recordWin(1, false));
        m_clock.time.second = 20;
        QVERIFY(!log.recordWin(3, true));
        QVERIFY(!log.recordWin(3, false));

        DrawLogWindow window(log);
        auto* table = window.findChild<QTableWidget*>(QStringLiteral("表格_中奖记录"));
        // The table lists the newest line first: row 0 is the third win, row 1 the second, row 2
        // the first.
        QCOMPARE(table->rowCount(), 3);
        // Column 0 is the line's serial number; the newest line is number 3.
        QCOMPARE(cell(table, 0, 0), QStringLiteral("3"));
        // Column 5 shows 是 for the line recorded with true, which is the middle row.
        QCOMPARE(cell(table, 1, 5), QStringLiteral("是"));
        // The time is shown to the second, with a space between day and time; the clock's 480
        // milliseconds are left out.
        QCOMPARE(cell(table, 2, 1), QStringLiteral("2026-05-01 14:03:09"));
        // Column 8 is the prize name, taken from the settings for slot 1.
        QCOMPARE(cell(table, 2, 8), QStringLiteral("平板电脑"));
        // Column 2 is the slot the line is about.
        QCOMPARE(cell(table, 2, 2), QStringLiteral("1"));
        // Column 4 is the stock left after the line: slot 3 had 3, two were drawn, so the newest
        // line shows 1.
        QCOMPARE(cell(table, 0, 4), QStringLiteral("1"));  // 3 of slot 3, two drawn
        // The totals name each prize by its name, or by 第n号奖品 when it has none, and also list slot
        // 8, which has no settings, with 0 wins.
        const QString totals = window.findChild<QLabel*>(QStringLiteral("标签_合计"))->text();
        QVERIFY2(totals.contains(QStringLiteral("平板电脑：1次")), qPrintable(totals));
        QVERIFY2(totals.contains(QStringLiteral("第3号奖品：2次")), qPrintable(totals));
        QVERIFY2(totals.contains(QStringLiteral("第8号奖品：0次")), qPrintable(totals));
    }

    void undoAsksFirstAndTakesBackTheLastWin() {
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        // Two wins, slot 2 then slot 3, so the undo below aims at the second draw, the one on slot
        // 3, and its question names 第2次.
        QVERIFY(!log.recordWin(2, false));
        QVERIFY(!log.recordWin(3, false));
        DrawLogWindow window(log);
        auto* undo = window.findChild<QPushButton*>(QStringLiteral("按钮_撤销"));
        auto* table = window.findChild<QTableWidget*>(QStringLiteral("表格_中奖记录"));
        // Surrounding spaces are stripped before the reason is stored, as the table and log checks
        // below show.
        std::optional<QString> reason = QStringLiteral("  主持人按错了, 重抽 ");
        // The hook returns whatever `reason` holds when the question is asked; an empty optional
        // stands for the operator cancelling.
        services::ScopedInputBoxHook reasons(
            [&reason](const services::InputBoxRequest&) { return reason; });

        // Cancelling the confirmation changes nothing: the slot 3 count stays 1, the table keeps
        // its two rows, and the reason is never asked.
        m_answer = services::MessageBoxButton::Cancel;
        undo->click();
        QCOMPARE(m_messages->requests().size(), 1);
        QVERIFY(m_messages->requests()[0].text.contains(QStringLiteral("第2次")));
        QCOMPARE(store.winCounts()[2], 1.0);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(reasons.requests().size(), 0);  // asked only once the undo is confirmed

        // Cancelling the reason cancels the undo.
        m_answer = services::MessageBoxButton::Ok;
        // An empty optional makes the reason question count as cancelled.
        reason.reset();
        undo->click();
        QCOMPARE(reasons.requests().size(), 1);
        QCOMPARE(store.winCounts()[2], 1.0);
        QCOMPARE(table->rowCount(), 2);

        // Confirmed with a reason: the slot 3 count drops to 0 and the new top row carries the
        // trimmed reason in column 10, as does the log's last line.
        reason = QStringLiteral("  主持人按错了, 重抽 ");
        undo->click();
        QCOMPARE(store.winCounts()[2], 0.0);
        QCOMPARE(cell(table, 0, 10), QStringLiteral("主持人按错了, 重抽"));
        QCOMPARE(drawlog::parse(readLog(log)).back().reason, std::string("主持人按错了, 重抽"));
        // Later undos get an empty reason.
        reason = QString();  // no reason is fine too
        // The slot 2 win is untouched.
        QCOMPARE(store.winCounts()[1], 1.0);
        // An undo is added as a new line rather than deleting the win, so the table grows to three
        // rows.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(cell(table, 0, 6), QStringLiteral("撤销"));
        // The undo row names slot 3, the slot of the win it took back.
        QCOMPARE(cell(table, 0, 2), QStringLiteral("3"));

        // The next undo takes back the slot 2 win, now the last win not yet undone.
        undo->click();
        QCOMPARE(store.winCounts()[1], 0.0);
        // A third undo finds nothing: it shows one more message with the no-undo text and adds no
        // row, leaving two wins and two undos, four rows in all.
        const auto before = m_messages->requests().size();
        undo->click();
        QCOMPARE(m_messages->requests().size(), before + 1);
        QCOMPARE(m_messages->requests().back().text, QStringLiteral("没有可以撤销的中奖记录！"));
        QCOMPARE(table->rowCount(), 4);
    }

    // A win that lands while the operator is asked is not taken back in place of the one the
    // question named.
    void undoTakesOnlyTheWinItNamed() {
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        // A single win on slot 2, draw number 1, which the confirmation names.
        QVERIFY(!log.recordWin(2, false));
        DrawLogWindow window(log);
        // While the reason is being asked, the hook records a slot 5 win, so by the time the undo
        // would run the named draw is no longer the last win.
        services::ScopedInputBoxHook reasons([&log](const services::InputBoxRequest&) {
            (void)log.recordWin(5, false);  // the auto-stop lands a win meanwhile
            return std::optional<QString>(QStringLiteral("按错了"));
        });
        m_answer = services::MessageBoxButton::Ok;
        window.findChild<QPushButton*>(QStringLiteral("按钮_撤销"))->click();
        // The question asked about draw 1.
        QVERIFY(m_messages->requests().front().text.contains(QStringLiteral("第1次")));
        // Both wins stay counted: slot 2 at index 1 and slot 5 at index 4.
        QCOMPARE(store.winCounts()[1], 1.0);
        QCOMPARE(store.winCounts()[4], 1.0);
        // The operator is told that draw 1 is no longer the last win and nothing was undone.
        QVERIFY2(m_messages->requests().back().text.contains(
                     QStringLiteral("第1次抽奖已不是最后一次中奖，没有撤销")),
                 qPrintable(m_messages->requests().back().text));
        // No undo line reached the log.
        for (const drawlog::Entry& entry : drawlog::parse(readLog(log))) {
            QVERIFY(entry.kind != drawlog::Kind::Undo);
        }
    }

    // The chain's head is shown for a witness to note, and 复核记录 replays the log.
    void showsTheChainHeadAndVerifies() {
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        // The fixed clock's value is set before each draw, so the two draws below run from set
        // values.
        testing::FixedClock ticks;
        draw::PrizeDraw prizeDraw(log, ticks);
        for (const std::uint32_t seed : {5u, 77u}) {
            ticks.value = seed;
            // A draw needs its candidates built, and at least one, before select() can pick from
            // them.
            QVERIFY(prizeDraw.buildCandidates() > 0);
            QVERIFY(!prizeDraw.recordWin(prizeDraw.select()));
        }
        DrawLogWindow window(log);
        // The log is read once both draws are in it; the head label must show the last line's
        // check value and the count of two lines.
        const auto entries = drawlog::parse(readLog(log));
        const QString head = window.findChild<QLabel*>(QStringLiteral("标签_链首"))->text();
        QVERIFY2(head.contains(QString::fromStdString(entries.back().check)) &&
                     head.contains(QStringLiteral("共 2 行记录")),
                 qPrintable(head));
        auto* verify = window.findChild<QPushButton*>(QStringLiteral("按钮_复核记录"));
        // Replaying the log matches both draws, so the message reports 2 draws all verified.
        verify->click();
        QVERIFY2(m_messages->requests().back().text.contains(
                     QStringLiteral("共 2 次抽奖，全部复核无误")),
                 qPrintable(m_messages->requests().back().text));
        // A count that is not the log's is found.
        QVERIFY(!store.editResults([](const settings::StoredItems&) {
            return std::vector<settings::ItemEdit>{{"zjjg", "j3", "5"}};
        }));
        verify->click();
        QVERIFY2(m_messages->requests().back().text.contains(QStringLiteral("处未通过复核")),
                 qPrintable(m_messages->requests().back().text));
    }

    void exportsACsvThatPythonReads() {
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        // A win on slot 2, a win on slot 1 passed true, and then an undo of that last win: three
        // lines, which the script checks as rows 1 to 3.
        QVERIFY(!log.recordWin(2, false));
        QVERIFY(!log.recordWin(1, true));
        std::optional<drawlog::Entry> undone;
        QVERIFY(!log.undoLastWin(undone));

        // The target lies in a subfolder, which is created first so the export has somewhere to
        // write.
        const QString target = m_data->filePath(QStringLiteral("导出/记录.csv"));
        QVERIFY(QDir(m_data->path()).mkdir(QStringLiteral("导出")));
        exportTo(log, target);
        // One message, the success text naming the target with the platform's separators.
        QCOMPARE(m_messages->requests().size(), 1);
        QCOMPARE(m_messages->requests()[0].text,
                 QStringLiteral("已导出到 ") + QDir::toNativeSeparators(target));

        // The script checks the UTF-8 byte order mark and the 15 column names; that the undo
        // shares serial 2 with the win it takes back; the slots 2, 1, 1; the kinds 中奖, 中奖, 撤销;
        // that the second win is 是, quantity mode, with 2 left of slot 1's 3; the time with its
        // UTC offset; and the 第2号奖品 fallback name.
        const QString check = QStringLiteral(
            "import csv, sys\n"
            "raw = open(sys.argv[1], 'rb').read()\n"
            "assert raw.startswith(b'\\xef\\xbb\\xbf'), 'no byte order mark'\n"
            "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
            "assert rows[0] == ['序号','时间','奖项','方式','剩余数量','指定结果','记录','补记',"
            "'奖品名称','奖品价值','原因','种子','奖项数量表','位置','校验'], rows[0]\n"
            "assert [r[0] for r in rows[1:]] == ['1','2','2'], rows\n"
            "assert [r[2] for r in rows[1:]] == ['2','1','1'], rows\n"
            "assert [r[6] for r in rows[1:]] == ['中奖','中奖','撤销'], rows\n"
            "assert rows[2][5] == '是' and rows[2][3] == '数量' and rows[2][4] == '2', rows\n"
            "assert rows[1][1] == '2026-05-01 14:03:09+08:00', rows\n"
            "assert rows[1][8] == '第2号奖品', rows\n");
        // runPython hands back an empty string when the script ran without error, otherwise the
        // failure text, which is printed.
        const QString failure = runPython(check, {target});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The ending chooses the kind in any case: never CSV bytes under an Excel or PDF name.
    void theEndingChoosesTheKindInAnyCase_data() {
        // The rows differ only in the letter case of the ending; the expected start is the zip
        // signature for a workbook, the PDF header for a report, and the UTF-8 byte order mark
        // followed by the first column name for a CSV.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("startsWith");
        QTest::newRow("记录.XLSX") << QStringLiteral("记录.XLSX") << QByteArray("PK\x03\x04");
        QTest::newRow("记录.Xlsx") << QStringLiteral("记录.Xlsx") << QByteArray("PK\x03\x04");
        QTest::newRow("记录.Pdf") << QStringLiteral("记录.Pdf") << QByteArray("%PDF-");
        QTest::newRow("记录.PDF") << QStringLiteral("记录.PDF") << QByteArray("%PDF-");
        QTest::newRow("记录.CSV") << QStringLiteral("记录.CSV") << QByteArray("\xEF\xBB\xBF序号");
    }
    void theEndingChoosesTheKindInAnyCase() {
        QFETCH(QString, name);
        QFETCH(QByteArray, startsWith);
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        // One win on slot 2, so a workbook's C2 must hold the number 2.
        QVERIFY(!log.recordWin(2, false));
        const QString target = m_data->filePath(name);
        exportTo(log, target);
        // Each export gives exactly one message.
        QCOMPARE(m_messages->requests().size(), 1);
        const QByteArray written = readFileBytes(target);
        // On failure the first 16 bytes are printed as hex.
        QVERIFY2(written.startsWith(startsWith), written.left(16).toHex().constData());
        // Only the workbooks are also opened with openpyxl, to show that C2 holds a number rather
        // than text.
        if (startsWith.startsWith("PK")) {
            const QString failure = runPython(
                QStringLiteral(
                    "import sys, openpyxl\n"
                    "book = openpyxl.load_workbook(sys.argv[1])\n"
                    "assert book['中奖记录']['C2'].value == 2, book['中奖记录']['C2'].value\n"),
                {target});
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
    }

    // openpyxl reads it as a spreadsheet program does: the cell types, both sheets, the
    // frozen header and the filters.
    void exportsAnExcelWorkbook() {
        // Slot 1 holds 2 prizes, slots 2 and 3 hold 3 each, and slot 3 is named 电饭煲 with a value
        // of 399.5.
        m_data->writeSettings(QStringLiteral(
            "[zbt]\r\n一=2\r\n二=3\r\n三=3\r\n奖品名称3=电饭煲\r\n奖品价值3=399.5\r\n"));
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        // Two wins on slot 3, the second passed true, then an undo with the reason 重复: three
        // lines, rows 2 to 4 of the sheet.
        QVERIFY(!log.recordWin(3, false));
        QVERIFY(!log.recordWin(3, true));
        std::optional<drawlog::Entry> undone;
        QVERIFY(!log.undoLastWin(undone, "重复"));
        const QString target = m_data->filePath(QStringLiteral("记录.xlsx"));
        exportTo(log, target);
        QCOMPARE(m_messages->requests().size(), 1);

        // The script checks the three sheets; a 16th column, UTC偏移; cell types; the frozen header
        // row and filters. On the totals sheet, slot 3 shows 2 won and 1 undone, so 1 prize is
        // out, 3-1 = 2 are left, and the amount is 1 × 399.5. The 合计 row on row 10 follows the
        // eight slot rows 2 to 9 (filter A1:K9): quantities 2+3+3 = 8 and left 2+3+2 = 7.
        const QString check = QStringLiteral(
            "import sys, datetime, openpyxl\n"
            "book = openpyxl.load_workbook(sys.argv[1])\n"
            "assert book.sheetnames == ['中奖记录', '汇总', '分段汇总'], book.sheetnames\n"
            "lines = book['中奖记录']\n"
            "head = [c.value for c in lines[1]]\n"
            "assert head == ['序号','时间','奖项','方式','剩余数量','指定结果','记录','补记',"
            "'奖品名称','奖品价值','原因','种子','奖项数量表','位置','校验','UTC偏移'], head\n"
            "assert lines.max_row == 4, lines.max_row\n"
            "assert lines['A2'].value == 1 and lines['C2'].value == 3, lines['A2'].value\n"
            "assert lines['B2'].value == datetime.datetime(2026, 5, 1, 14, 3, 9), "
            "lines['B2'].value\n"
            "assert lines['B2'].is_date, lines['B2'].number_format\n"
            "assert lines['E2'].value == 2 and lines['I2'].value == '电饭煲', lines['E2'].value\n"
            "assert lines['J2'].value == 399.5, lines['J2'].value\n"
            "assert lines['F3'].value == '是' and lines['G4'].value == '撤销', lines['G4'].value\n"
            "assert lines['K4'].value == '重复', lines['K4'].value\n"
            "assert lines['P2'].value == '+08:00', lines['P2'].value\n"
            "assert lines.freeze_panes == 'A2', lines.freeze_panes\n"
            "assert lines.auto_filter.ref and lines.auto_filter.ref.startswith('A1:'), "
            "lines.auto_filter.ref\n"
            "assert lines.column_dimensions['B'].width >= 19, lines.column_dimensions['B'].width\n"
            "totals = book['汇总']\n"
            "assert [c.value for c in totals[1]] == ['奖项','奖品名称','奖品价值','方式','数量',"
            "'已中奖','已撤销','剩余','指定结果','金额','说明'], [c.value for c in totals[1]]\n"
            "third = [c.value for c in totals[4]]\n"
            "assert third == [3, '电饭煲', 399.5, '数量', 3, 2, 1, 2, 1, 399.5, None], third\n"
            "first = [c.value for c in totals[2]]\n"
            "assert first == [1, '第1号奖品', None, '数量', 2, 0, 0, 2, 0, 0, None], first\n"
            "total = [c.value for c in totals[10]]\n"
            "assert total == ['合计', None, None, None, 8, 2, 1, 7, 1, 399.5, None], total\n"
            "assert totals.freeze_panes == 'A2' and totals.auto_filter.ref == 'A1:K9', "
            "totals.auto_filter.ref\n"
            "periods = book['分段汇总']\n"
            "row = [c.value for c in periods[4]]\n"
            "assert row[0].startswith('第1段') and row[3:] == [3, '电饭煲', 399.5, '数量', 3, 2, 1,"
            " 2, 1, 399.5, None], row\n");
        const QString failure = runPython(check, {target});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Both exports of a log that holds every kind of field: row by row and column by column
    // the workbook's cell is the CSV's field (a missing cell an empty field), and the numbers
    // are numbers a spreadsheet can add up.
    void everyCellOfTheWorkbookIsTheCsvField() {
        // The lines are appended directly, so they can hold what recordWin would not produce here:
        // both modes, no stock left, a stock of 123456789012, and serials that jump from 3 to 14.
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        using drawlog::Entry;
        using drawlog::Kind;
        const auto quantity = draw::DrawMode::Quantity;
        const auto probability = draw::DrawMode::Probability;
        // The fields follow the order of the Entry built for formatLine in the long-export test:
        // kind, serial, time, slot, mode, stock left, and the true/false flag.
        const std::vector<Entry> entries = {
            {Kind::Win, 1, "2026-05-01T14:03:09", 3, quantity, 47, false},
            {Kind::Win, 2, "2026-05-01T14:05:10", 8, quantity, 0, true},
            {Kind::Undo, 2, "2026-05-01T14:06:11", 8, quantity, 0, true},
            {Kind::Win, 3, "2026-05-01T14:07:12", 5, probability, std::nullopt, false},
            {Kind::Win, 14, "2026-05-01T14:08:13", 6, probability, std::nullopt, true},
            {Kind::Undo, 14, "2026-05-01T14:09:14", 6, probability, std::nullopt, true},
            {Kind::Win, 15, "2026-05-01T23:59:59", 1, quantity, 123456789012, false},
        };
        for (const Entry& entry : entries) {
            QVERIFY(!drawlog::append(log.logPath(), entry));
        }
        const QString csv = m_data->filePath(QStringLiteral("记录.csv"));
        const QString workbook = m_data->filePath(QStringLiteral("记录.xlsx"));
        // Both exports come from the same log, and no message may contain 未能.
        exportTo(log, csv);
        exportTo(log, workbook);
        for (const auto& request : m_messages->requests()) {
            QVERIFY2(!request.text.contains(QStringLiteral("未能")), qPrintable(request.text));
        }

        // The script reads the workbook's XML directly, mapping each cell to (row, zero-based
        // column); letters count in base 26, so AB is 1×26+2 = 28, column 27. Shared and inline
        // strings become text, and any other cell is recorded as a number. Number cells in column
        // B are turned from a day count back into a timestamp, rounded to the second by adding
        // half a second before truncating. Every row must then equal the CSV's, and every
        // whole-number CSV field after the header must be a number cell.
        const QString check = QStringLiteral(
            "import csv, datetime, re, sys, zipfile\n"
            "import xml.etree.ElementTree as ET\n"
            "M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "def text(node):\n"
            "    return ''.join(t.text or '' for t in node.iter(M + 't'))\n"
            "names = z.namelist()\n"
            "shared = [text(si) for si in ET.fromstring(z.read('xl/sharedStrings.xml'))"
            ".iter(M + 'si')] if 'xl/sharedStrings.xml' in names else []\n"
            "cells, numbers = {}, set()\n"
            "for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(M + 'c'):\n"
            "    letters, row = re.fullmatch(r'([A-Z]+)([0-9]+)', c.get('r')).groups()\n"
            "    column = 0\n"
            "    for letter in letters:\n"
            "        column = column * 26 + ord(letter) - 64\n"
            "    kind, value = c.get('t'), c.find(M + 'v')\n"
            "    if kind == 's':\n"
            "        cell = shared[int(value.text)]\n"
            "    elif kind in ('str', 'inlineStr'):\n"
            "        cell = text(c) if kind == 'inlineStr' else value.text\n"
            "    else:\n"
            "        cell = value.text\n"
            "        numbers.add((int(row), column - 1))\n"
            "    cells[(int(row), column - 1)] = cell or ''\n"
            "rows = list(csv.reader(open(sys.argv[2], encoding='utf-8-sig', newline='')))\n"
            "assert len(rows) == 8, rows\n"
            "last = max(r for r, _ in cells)\n"
            "assert last == len(rows), 'the workbook has %d rows, the CSV %d' % (last, len(rows))\n"
            "wide = max(c for _, c in cells) + 1\n"
            "assert wide >= len(rows[0]), 'the workbook has %d columns, the CSV %d' % "
            "(wide, len(rows[0]))\n"
            "def shown(number, column):\n"
            "    cell = cells.get((number, column), '')\n"
            "    if number > 1 and column == 1 and (number, column) in numbers:\n"
            "        day = datetime.datetime(1899, 12, 30) + "
            "datetime.timedelta(days=float(cell))\n"
            "        return (day + datetime.timedelta(microseconds=500000)).strftime("
            "'%Y-%m-%dT%H:%M:%S')\n"
            "    return cell\n"
            "for number, fields in enumerate(rows, 1):\n"
            "    got = [shown(number, column) for column in range(len(fields))]\n"
            "    assert got == fields, 'row %d: workbook %s, CSV %s' % (number, got, fields)\n"
            "    for column, field in enumerate(fields):\n"
            "        if number > 1 and re.fullmatch(r'-?[0-9]+', field):\n"
            "            assert (number, column) in numbers, 'row %d column %d: %s is text' % "
            "(number, column + 1, field)\n");
        // The workbook is passed first and the CSV second, matching sys.argv[1] and sys.argv[2] in
        // the script.
        const QString failure = runPython(check, {workbook, csv});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The report's text as pdftotext reads it: the event, the summary, every draw, the undo
    // with its reason and the signature lines.
    void exportsAPrintableReport() {
        // The event title and the name of slot 2 must both appear in the report's text.
        m_data->writeSettings(QStringLiteral(
            "[zbt]\r\n主标题=星光公司年会\r\n一=2\r\n二=3\r\n三=3\r\n奖品名称2=蓝牙音箱\r\n"));
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        // Three wins on slot 2 at minutes 10, 11 and 12, the middle one passed true; the undo at
        // minute 20 takes back the last. Slot 2 then shows quantity 3, won 3, undone 1 and 3-(3-1)
        // = 1 left.
        for (int draw = 0; draw < 3; ++draw) {
            m_clock.time.minute = 10 + draw;
            QVERIFY(!log.recordWin(2, draw == 1));
        }
        std::optional<drawlog::Entry> undone;
        m_clock.time.minute = 20;
        QVERIFY(!log.undoLastWin(undone, "奖品没有送到"));
        const QString target = m_data->filePath(QStringLiteral("报告.pdf"));
        exportTo(log, target);
        QCOMPARE(m_messages->requests().size(), 1);

        // -layout keeps table columns on their lines, and "-" sends the text to standard output;
        // each tool is given up to 30 seconds.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), target, QStringLiteral("-")});
        QVERIFY2(pdftotext.waitForFinished(30000), "pdftotext did not finish");
        QCOMPARE(pdftotext.exitCode(), 0);
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // pdfinfo's page size line must name A4.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {target});
        QVERIFY(info.waitForFinished(30000));
        const QString pages = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(pages.contains(QStringLiteral("A4")), qPrintable(pages));
        // The font list must name the expected font family.
        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {target});
        QVERIFY(fonts.waitForFinished(30000));
        const QString fontList = QString::fromUtf8(fonts.readAllStandardOutput());
        QVERIFY2(fontList.contains(QStringLiteral("WenQuanYi")), qPrintable(fontList));
        // Every font of the report is embedded: the "emb" column says yes for each.
        for (const QString& line : fontList.split(QLatin1Char('\n')).mid(2)) {
            if (!line.trimmed().isEmpty()) {
                QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line));
            }
        }
        // Each line's time is in the text to the second, along with the summary, the prize names,
        // the designated mark, the undo's reason and both signature lines.
        for (const QString& expected :
             {QStringLiteral("星光公司年会"), QStringLiteral("2026-05-01 14:10:09"),
              QStringLiteral("2026-05-01 14:20:09"), QStringLiteral("汇总"),
              QStringLiteral("蓝牙音箱"), QStringLiteral("第1号奖品"), QStringLiteral("合计"),
              QStringLiteral("2026-05-01 14:11:09"), QStringLiteral("2026-05-01 14:12:09"),
              QStringLiteral("指定结果"), QStringLiteral("奖品没有送到"),
              QStringLiteral("操作员签字"), QStringLiteral("监督人签字")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n") + text));
        }
        // The summary row of prize 2: quantity 3, won 3, undone 1, 1 left.
        const QRegularExpression row(QStringLiteral("2\\s+蓝牙音箱\\s+数量\\s+3\\s+3\\s+1\\s+1"));
        QVERIFY2(row.match(text).hasMatch(), qPrintable(text));
    }

    // A report of many pages: each names the event and says "第 x 页 / 共 N 页", the draws'
    // table repeats its head, the totals and the signatures share the last page, and the first
    // page says where the report comes from and the chain's last check value.
    QString pdfPage(const QString& pdf, int page) {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                         QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
        pdftotext.waitForFinished(30000);
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
    void aLongReportNamesEveryPageAndKeepsTheSignaturesWithTheTotals() {
        // Slot 1 holds 500 prizes, so 150 wins on it never run out.
        m_data->writeSettings(QStringLiteral("[zbt]\r\n主标题=星光公司年会\r\n一=500\r\n"));
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        for (int draw = 0; draw < 150; ++draw) {
            // The second cycles from 0 to 59, so the lines do not all share a stamp.
            m_clock.time.second = draw % 60;
            QVERIFY(!log.recordWin(1, false));
        }
        // A clearing with its reason, then one win passed true: the first page must count exactly
        // one designated win and one clearing.
        QVERIFY(!log.clearResults("第二轮"));
        QVERIFY(!log.recordWin(1, true));
        std::vector<drawlog::Entry> entries;
        // The lines are read back so the first page's line count and check value can be compared
        // with them.
        QVERIFY(!drawlog::read(log.logPath(), entries));
        const QString target = m_data->filePath(QStringLiteral("报告.pdf"));
        exportTo(log, target);
        QCOMPARE(m_messages->requests().size(), 1);

        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {target});
        QVERIFY(info.waitForFinished(30000));
        // The page count is taken from pdfinfo's "Pages:" line.
        const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
        const int pages =
            pagesLine.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1).toInt();
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        int totalsPage = 0;
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdfPage(target, page);
            QVERIFY2(text.contains(QStringLiteral("星光公司年会")), qPrintable(text));
            // pdftotext may close up the spaces of "第 x 页 / 共 N 页".
            const QRegularExpression pageOf(
                QStringLiteral("第\\s*%1\\s*页\\s*/\\s*共\\s*%2\\s*页").arg(page).arg(pages));
            QVERIFY2(text.contains(pageOf), qPrintable(text));
            // Pages after the first and before the last two must repeat the table head; with 5
            // pages, that is pages 2 and 3.
            if (page > 1 && page < pages - 1) {
                QVERIFY2(text.contains(QRegularExpression(QStringLiteral("序号\\s+时间\\s+奖项"))),
                         qPrintable(text));
            }
            // The page holding the whole-event totals must also hold both signature lines and 合计;
            // the last such page is kept and must be the final page.
            if (text.contains(QStringLiteral("全部活动汇总"))) {
                totalsPage = page;
                QVERIFY2(text.contains(QStringLiteral("操作员签字")) &&
                             text.contains(QStringLiteral("监督人签字")) &&
                             text.contains(QStringLiteral("合计")),
                         qPrintable(text));
            }
        }
        QCOMPARE(totalsPage, pages);
        const QString first = pdfPage(target, 1);
        // The last check value in groups of four, or that the log has none (older lines).
        QString head = QString::fromStdString(entries.back().check);
        head = head.isEmpty() ? QStringLiteral("本记录没有校验值")
                              : head.left(4) + QStringLiteral(" ") + head.mid(4, 4);
        // The first page names the program, the data folder and the computer, the number of lines,
        // the check head, the one designated win and the one clearing.
        for (const QString& expected :
             {QStringLiteral("程序版本：Rotafor"), QStringLiteral("数据文件夹："),
              QStringLiteral("计算机名："), QStringLiteral("共 %1 行").arg(entries.size()), head,
              QStringLiteral("共有 1 次中奖是指定结果"), QStringLiteral("清空中奖：1 次")}) {
            QVERIFY2(first.contains(expected), qPrintable(expected + QStringLiteral("\n") + first));
        }
        // The clearing's section: its time, its reason and what it gave back.
        QString all;
        // The clearing's section may land on any page, so all pages are joined before searching;
        // it must give the reason and the 150 prizes handed out before the clearing.
        for (int page = 1; page <= pages; ++page) {
            all += pdfPage(target, page);
        }
        QVERIFY2(all.contains(QStringLiteral("原因：第二轮")) &&
                     all.contains(QStringLiteral("清空前已发出：第1号奖品 已发出 150 件")),
                 qPrintable(all.left(3000)));
    }

    // A name typed without an ending under the Excel or PDF filter is written as that kind,
    // under its ending; never CSV bytes under a bare name.
    void anExportWithoutAnEndingTakesTheKindOfItsFilter_data() {
        // The filter index picks the kind: 0 CSV, 1 workbook, 2 report.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QByteArray>("start");  // the file's first bytes

        QTest::newRow("CSV") << 0 << QStringLiteral(".csv") << QByteArray("\xef\xbb\xbf序号");
        QTest::newRow("Excel") << 1 << QStringLiteral(".xlsx") << QByteArray("PK\x03\x04");
        QTest::newRow("PDF") << 2 << QStringLiteral(".pdf") << QByteArray("%PDF-");
    }
    void anExportWithoutAnEndingTakesTheKindOfItsFilter() {
        QFETCH(int, filter);
        QFETCH(QString, ending);
        QFETCH(QByteArray, start);
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        QVERIFY(!log.recordWin(2, false));
        // A name with no ending, so the chosen filter alone decides the kind.
        const QString bare = m_data->filePath(QStringLiteral("年会记录"));
        {
            // The hook sets the filter as well as the name, as if the operator had chosen that
            // filter in the dialog.
            services::ScopedCommonDialogHook chooser([&](services::CommonDialog& dialog) {
                dialog.setFileName(bare);
                dialog.setFilterIndex(filter);
                return true;
            });
            DrawLogWindow window(log);
            window.findChild<QPushButton*>(QStringLiteral("按钮_导出"))->click();
        }
        // Nothing is written under the bare name; the file under the name with its ending starts
        // with that kind's bytes, and the success message names that file.
        QVERIFY(!QFileInfo::exists(bare));
        QVERIFY(readFileBytes(bare + ending).startsWith(start));
        QCOMPARE(m_messages->requests().size(), 1);
        QCOMPARE(m_messages->requests()[0].text,
                 QStringLiteral("已导出到 ") + QDir::toNativeSeparators(bare + ending));
    }

    // A failed export says what failed: the log that could not be read (naming the log and
    // why it could not be read, never a missing right to write), or the target.
    void aFailedExportNamesWhatFailed() {
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        const QString logPath = QString::fromStdString(log.logPath());
        const QString target = m_data->filePath(QStringLiteral("记录.xlsx"));
        // A folder at the log's path makes the log unreadable before any export starts.
        QVERIFY(QDir().mkpath(logPath));
        exportTo(log, target);
        // The window, as it opens, could not read the log either.
        QCOMPARE(m_messages->requests().size(), 2);
        // The first message comes from the window as it opens and the second from the export; both
        // give the reason and the log's path, and the target is not created.
        QCOMPARE(m_messages->requests()[0].text,
                 QStringLiteral("中奖记录未能读出！\r\n原因：是一个文件夹\r\n文件：") + logPath);
        QCOMPARE(
            m_messages->requests()[1].text,
            QStringLiteral("中奖记录未能导出：中奖记录无法读出！\r\n原因：是一个文件夹\r\n文件：") +
                logPath);
        QVERIFY(!QFileInfo::exists(target));

        // With the folder gone the log can be read again, so this export fails only on its target,
        // whose folder 没有 does not exist.
        QVERIFY(QDir(logPath).removeRecursively());
        const QString nowhere = m_data->filePath(QStringLiteral("没有/记录.pdf"));
        exportTo(log, nowhere);
        QCOMPARE(m_messages->requests().size(), 3);
        QCOMPARE(m_messages->requests()[2].text,
                 QStringLiteral("中奖记录未能导出！\r\n原因：要保存到的文件夹不存在\r\n文件：") +
                     nowhere);

        // As root no file refuses to be read; the words are those of the same function.
        ExportOutcome outcome;
        outcome.logUnreadable = true;
        outcome.failedFile = log.logPath();
        const QString unreadable =
            exportFailureText(target, std::make_error_code(std::errc::permission_denied), outcome);
        QVERIFY2(unreadable.contains(QStringLiteral("原因：没有读取权限\r\n文件：") + logPath),
                 qPrintable(unreadable));
    }

    // Wins whose lines wait in jieguo.a (the log did not take them) and lines the log cannot
    // read are part of every export, and the message says so.
    void exportsHoldEveryWinAndNameUnreadableLines() {
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        QVERIFY(!log.recordWin(1, false));
        const std::string logPath = log.logPath();
        // Every write step on the log's path fails with ENOSPC while other paths succeed, so the
        // second win is counted but its line never reaches the log.
        io::setWriteStepHook([&logPath](io::WriteStep, const std::string& path) {
            return path == logPath ? ENOSPC : 0;
        });
        QVERIFY(!log.recordWin(2, false));  // counted, its line kept in jieguo.a
        io::setWriteStepHook({});
        QFile file(QString::fromStdString(logPath));
        QVERIFY(file.open(QIODevice::Append));
        file.write("这一行被表格程序改坏了\r\n");
        file.close();

        const QString csv = m_data->filePath(QStringLiteral("记录.csv"));
        const QString workbook = m_data->filePath(QStringLiteral("记录.xlsx"));
        exportTo(log, csv);
        exportTo(log, workbook);
        // Each export gives one message, and both messages report the one pending record and the
        // one unreadable line.
        QCOMPARE(m_messages->requests().size(), 2);
        for (const auto& request : m_messages->requests()) {
            QVERIFY2(request.text.contains(QStringLiteral("其中 1 条记录还没有写进中奖记录文件")) &&
                         request.text.contains(QStringLiteral("有 1 行无法读出（第 3 行）")),
                     qPrintable(request.text));
        }
        // The CSV rows with more than six fields are the two wins, slot 1 and the pending slot 2;
        // the workbook holds both wins and lists the unreadable line, number 3 and its text, on a
        // sheet of its own.
        const QString check = QStringLiteral(
            "import csv, sys, openpyxl\n"
            "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
            "assert [r[2] for r in rows[1:] if len(r) > 6] == ['1', '2'], rows\n"
            "book = openpyxl.load_workbook(sys.argv[2])\n"
            "lines = book['中奖记录']\n"
            "assert [lines.cell(row=r, column=3).value for r in (2, 3)] == [1, 2], 'wins'\n"
            "lost = book['无法读出的行']\n"
            "assert [lost['A2'].value, lost['B2'].value] == [3, '这一行被表格程序改坏了'], "
            "[lost['A2'].value, lost['B2'].value]\n");
        const QString failure = runPython(check, {csv, workbook});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The window's table holds the kept win too.
        DrawLogWindow window(log);
        // The table shows two rows, the logged win and the pending one.
        QCOMPARE(window.findChild<QTableWidget*>(QStringLiteral("表格_中奖记录"))->rowCount(), 2);
    }

    // A fault while the export writes leaves the old file as it was, and says what failed; a
    // FIFO as the target is refused at once.
    void aFailedExportLeavesTheOldFile_data() {
        // Each row names the write step to fail, the errno to fail it with, the reason the message
        // must give, and the targets to try.
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");

        QTest::addColumn<QStringList>("targets");
        // The workbook's bytes are written by its library, under the file's name: its faults
        // begin at the sync.
        const QStringList both = {QStringLiteral("记录.pdf"), QStringLiteral("记录.xlsx")};
        const QStringList report = {QStringLiteral("记录.pdf"), QStringLiteral("记录.csv")};
        QTest::newRow("disk full") << int(io::WriteStep::Write) << ENOSPC
                                   << QStringLiteral("原因：磁盘空间不足") << report;
        QTest::newRow("disk error")
            << int(io::WriteStep::Write) << EIO << QStringLiteral("原因：写入磁盘时出错") << report;
        QTest::newRow("sync") << int(io::WriteStep::Sync) << EIO
                              << QStringLiteral("原因：把文件存到磁盘上时出错（读写磁盘出错）")
                              << both;
        QTest::newRow("rename") << int(io::WriteStep::Rename) << EXDEV
                                << QStringLiteral("原因：新文件无法放到原文件的位置") << both;
    }
    void aFailedExportLeavesTheOldFile() {
        QFETCH(int, step);
        QFETCH(int, error);
        QFETCH(QString, reason);
        QFETCH(QStringList, targets);
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        QVERIFY(!log.recordWin(1, false));
        for (const QString& name : targets) {
            const QString target = m_data->filePath(name);
            // The target already holds known bytes, which must still be there after the failed
            // export.
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the report of last week");
            old.close();
            // The chosen step fails for any path except the log's, so only the export's own writes
            // fail.
            io::setWriteStepHook([step, error, &log](io::WriteStep at, const std::string& path) {
                return int(at) == step && path != log.logPath() ? error : 0;
            });
            const qsizetype before = m_messages->requests().size();
            exportTo(log, target);
            io::setWriteStepHook({});
            // The old bytes are intact and one more message says the export failed, gives the
            // reason and says the old file is unchanged, without the success or data folder
            // wording.
            QCOMPARE(readFileBytes(target), QByteArray("the report of last week"));
            QCOMPARE(m_messages->requests().size(), before + 1);
            const QString text = m_messages->requests().back().text;
            QVERIFY2(text.startsWith(QStringLiteral("中奖记录未能导出！")) &&
                         text.contains(reason) &&
                         text.contains(QStringLiteral("原来的文件没有改变")) &&
                         !text.contains(QStringLiteral("数据文件夹")) &&
                         !text.contains(QStringLiteral("已导出")),
                     qPrintable(text));
            // No hidden file matching .*export* is left in the data folder.
            QCOMPARE(QDir(m_data->path())
                         .entryList({QStringLiteral(".*export*")}, QDir::Files | QDir::Hidden),
                     QStringList());
        }
    }
    void aFifoOrFolderIsRefusedAtOnce() {
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        const QString fifo = m_data->filePath(QStringLiteral("管道.pdf"));
        // mkfifo with mode 0600 makes a named pipe under a report's name; opening a FIFO for
        // writing blocks until a reader appears, so the five-second limit shows the export refuses
        // it without opening it.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QString folder = m_data->filePath(QStringLiteral("文件夹.xlsx"));
        // A folder under a workbook's name must be refused for being a folder.
        QVERIFY(QDir().mkpath(folder));
        QElapsedTimer timer;
        timer.start();
        exportTo(log, fifo);
        exportTo(log, folder);
        QVERIFY(timer.elapsed() < 5000);
        // One message per target, each with its own reason.
        QCOMPARE(m_messages->requests().size(), 2);
        QVERIFY2(m_messages->requests()[0].text.contains(QStringLiteral(
                     "原因：要保存到的位置不是普通文件（可能是管道或设备），没有写入")),
                 qPrintable(m_messages->requests()[0].text));
        QVERIFY2(m_messages->requests()[1].text.contains(
                     QStringLiteral("原因：要保存到的位置是一个文件夹")),
                 qPrintable(m_messages->requests()[1].text));
    }

    // A long export runs while the window's events go on: its progress bar and cancel button
    // show, and the cancel leaves no file.
    void anExportRunsOffTheWindowAndCanBeCancelled() {
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        // The log is built by hand: the byte order mark, the heading and CRLF, then 20000 win
        // lines whose slot is n % 8 + 1, so n = 1 gives slot 2 and n = 8 gives slot 1.
        std::string content =
            std::string(drawlog::kByteOrderMark) + std::string(drawlog::kHeader) + "\r\n";
        for (int n = 1; n <= 20000; ++n) {
            content += drawlog::formatLine({drawlog::Kind::Win, n, "2026-05-01 14:03:09+08:00",
                                            n % 8 + 1, draw::DrawMode::Quantity, 5, false});
        }
        QFile file(QString::fromStdString(log.logPath()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.data(), qint64(content.size()));
        file.close();

        bool sawProgress = false;
        // A zero-delay timer can fire only while the export keeps the event loop running; it finds
        // any top-level window showing both the progress bar and the cancel button, and clicks
        // cancel.
        QTimer::singleShot(0, this, [&sawProgress] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* bar = top->findChild<QProgressBar*>(QStringLiteral("进度条_导出"));
                auto* cancel = top->findChild<QPushButton*>(QStringLiteral("按钮_取消导出"));
                if (bar != nullptr && cancel != nullptr && !bar->isHidden() &&
                    !cancel->isHidden()) {
                    sawProgress = true;
                    cancel->click();
                }
            }
        });
        const QString target = m_data->filePath(QStringLiteral("季度报告.pdf"));
        exportTo(log, target);
        // The progress was seen, the one message says the export was cancelled, and neither the
        // target nor any hidden .*export* file is left behind.
        QVERIFY(sawProgress);
        QCOMPARE(m_messages->requests().size(), 1);
        QVERIFY2(m_messages->requests()[0].text.startsWith(QStringLiteral("导出已取消")),
                 qPrintable(m_messages->requests()[0].text));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QDir(m_data->path())
                     .entryList({QStringLiteral(".*export*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // The window lists the archived events and exports any of them.
    void anArchivedEventIsListedAndExported() {
        // Slot 1 holds three prizes under the name 旧奖品, so the one win before the new event and
        // the two after it all fit.
        m_data->writeSettings(QStringLiteral("[zbt]\r\n一=3\r\n奖品名称1=旧奖品\r\n"));
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        QVERIFY(!log.recordWin(1, false));
        drawlog::NewEvent done;
        // The new event files the current log away under a name built from the clock's moment, to
        // the second, and reports its path in `done`.
        QVERIFY(!drawlog::startNewEvent(log, m_clock.time, done));
        QVERIFY(!log.recordWin(1, false));
        QVERIFY(!log.recordWin(1, false));

        services::ScopedCommonDialogHook chooser([this](services::CommonDialog& dialog) {
            dialog.setFileName(m_data->filePath(QStringLiteral("旧活动.csv")));
            return true;
        });
        DrawLogWindow window(log);
        auto* events = window.findChild<QComboBox*>(QStringLiteral("下拉框_活动"));
        // Two events: index 0 the current log and index 1 the one filed away.
        QCOMPARE(events->count(), 2);
        QCOMPARE(events->itemText(1), QStringLiteral("中奖记录-20260501-140309.csv"));
        auto* table = window.findChild<QTableWidget*>(QStringLiteral("表格_中奖记录"));
        std::vector<drawlog::Entry> current;
        std::vector<drawlog::Entry> archived;
        QVERIFY(!drawlog::read(log.logPath(), current));
        QVERIFY(!drawlog::read(done.archivePath, archived));
        // The table follows the chosen event; the two logs differ in length, so the row counts
        // show the switch took effect.
        QCOMPARE(table->rowCount(), int(current.size()));
        events->setCurrentIndex(1);
        QCOMPARE(table->rowCount(), int(archived.size()));
        QVERIFY(archived.size() != current.size());
        // The undo button is disabled while an archived event is shown.
        QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("按钮_撤销"))->isEnabled());
        // The archive exported as CSV has the archive file's exact bytes.
        window.findChild<QPushButton*>(QStringLiteral("按钮_导出"))->click();
        QCOMPARE(readFileBytes(m_data->filePath(QStringLiteral("旧活动.csv"))),
                 readFileBytes(QString::fromStdString(done.archivePath)));
    }

    // A failed undo names the file that failed, and whether it could not be read or written.
    void aFailedUndoNamesTheFileThatFailed_data() {
        QTest::addColumn<QString>("broken");  // "results folder", "results write", "log folder"
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("file");

        QTest::newRow("results a folder")
            << QStringLiteral("results folder") << QStringLiteral("是一个文件夹")
            << QStringLiteral("jieguo.a");
        QTest::newRow("results refuse the write")
            << QStringLiteral("results write") << QStringLiteral("没有写入权限")
            << QStringLiteral("jieguo.a");
        QTest::newRow("log a folder")
            << QStringLiteral("log folder") << QStringLiteral("是一个文件夹")
            << QStringLiteral("中奖记录.csv");
    }
    void aFailedUndoNamesTheFileThatFailed() {
        QFETCH(QString, broken);
        QFETCH(QString, reason);
        QFETCH(QString, file);
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        QVERIFY(!log.recordWin(2, false));
        // Each reason question is answered with an empty string, and the confirmation gets
        // m_answer's Ok from init.
        services::ScopedInputBoxHook reasons(QString{});
        DrawLogWindow window(log);
        // The results file is changed only after the window has opened, so the window itself opens
        // normally.
        const QString results = QString::fromStdString(store.resultsPath());
        // "results folder" and "log folder" put a folder where the file was; "results write" makes
        // opening any path containing jieguo for writing fail with EACCES.
        if (broken == QLatin1String("results folder")) {
            QVERIFY(QFile::remove(results));
            QVERIFY(QDir().mkpath(results));
        } else if (broken == QLatin1String("log folder")) {
            QVERIFY(QFile::remove(QString::fromStdString(log.logPath())));
            QVERIFY(QDir().mkpath(QString::fromStdString(log.logPath())));
        } else {
            io::setWriteStepHook([](io::WriteStep step, const std::string& path) {
                return step == io::WriteStep::Open && path.find("jieguo") != std::string::npos
                           ? EACCES
                           : 0;
            });
        }
        const auto before = m_messages->requests().size();
        window.findChild<QPushButton*>(QStringLiteral("按钮_撤销"))->click();
        // The hook is cleared right after the click, so the checks below read the files normally.
        io::setWriteStepHook({});

        QVERIFY(m_messages->requests().size() > before);
        const QString told = m_messages->requests().back().text;
        // The message starts with the undo failure text and the expected reason, then names the
        // file; its path ends with that file's name.
        QVERIFY2(told.startsWith(QStringLiteral("撤销未能完成！\r\n原因：") + reason +
                                 QStringLiteral("\r\n文件：")),
                 qPrintable(told));
        QVERIFY2(told.endsWith(QStringLiteral("/") + file), qPrintable(told));
        // With jieguo.a a folder, the store reads no count for slot 2, so 0 is expected; otherwise
        // the win is still counted at 1, since the undo did not take place.
        QCOMPARE(store.winCounts()[1], broken == QLatin1String("results folder") ? 0.0 : 1.0);
    }

    // The dialog starts in the documents folder, then in the folder of the last export.
    void exportRemembersItsFolder() {
        // HOME points at a folder inside the data folder that has a Documents subfolder, so the
        // first export's dialog starts there; HOME is restored after the exports.
        const QString home = m_data->filePath(QStringLiteral("家"));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Documents")));
        const QByteArray savedHome = qgetenv("HOME");
        qputenv("HOME", home.toUtf8());
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        QStringList startedIn;
        const QString folder = m_data->filePath(QStringLiteral("导出"));
        QVERIFY(QDir().mkpath(folder));
        {
            // The hook records the folder each dialog opens in; the first export starts in HOME's
            // Documents, and the second starts in the folder the first one wrote to.
            services::ScopedCommonDialogHook chooser([&](services::CommonDialog& dialog) {
                startedIn << dialog.initialDirectory();
                dialog.setFileName(folder + QStringLiteral("/记录.pdf"));
                return true;
            });
            DrawLogWindow window(log);
            auto* exportButton = window.findChild<QPushButton*>(QStringLiteral("按钮_导出"));
            exportButton->click();
            exportButton->click();
        }
        qputenv("HOME", savedHome);
        QCOMPARE(startedIn, QStringList({home + QStringLiteral("/Documents"), folder}));
        // The second export wrote a non-empty report there.
        QVERIFY(QFileInfo(folder + QStringLiteral("/记录.pdf")).size() > 0);
    }

    // 新活动: the password, a confirmation, then the old log kept and the counts cleared.
    void newEventKeepsTheLogAndClearsTheCounts() {
        m_data->writeSettings(QStringLiteral("[zbt]\r\n一=3\r\n"));
        StageWindow stage(m_data->path());
        // One win, so the log has bytes to archive and the count has something to clear.
        QVERIFY(!stage.drawRecords().recordWin(1, false));
        const QString logPath = QString::fromStdString(stage.drawRecords().logPath());
        const QByteArray before = readFileBytes(logPath);
        // Every password question gets the empty initial password.
        services::ScopedInputBoxHook password(QString{});

        // Cancelling the confirmation leaves the log's bytes and the count as they were.
        m_answer = services::MessageBoxButton::Cancel;
        stage.menu().item(QStringLiteral("新活动"))->trigger();
        QCOMPARE(readFileBytes(logPath), before);
        QCOMPARE(m_data->store().winCounts()[0], 1.0);

        // Confirmed: the count is cleared, one archive whose name holds eight digits and six
        // digits appears, and it holds the old log's exact bytes.
        m_answer = services::MessageBoxButton::Ok;
        stage.menu().item(QStringLiteral("新活动"))->trigger();
        QCOMPARE(m_data->store().winCounts()[0], 0.0);
        const QStringList archives =
            QDir(m_data->path()).entryList({QStringLiteral("中奖记录-*.csv")}, QDir::Files);
        QCOMPARE(archives.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^中奖记录-\\d{8}-\\d{6}\\.csv$"))
                     .match(archives[0])
                     .hasMatch(),
                 qPrintable(archives[0]));
        QCOMPARE(readFileBytes(m_data->filePath(archives[0])), before);
        std::vector<drawlog::Entry> entries;
        // The new log is read to check that it starts over.
        QVERIFY(!drawlog::read(logPath.toStdString(), entries));
        // The new log holds only its 接续 line, naming the archive.
        QCOMPARE(entries.size(), size_t{1});
        QCOMPARE(QString::fromStdString(entries[0].reason), archives[0]);
        const QString told = m_messages->requests().back().text;
        QVERIFY2(told.contains(QStringLiteral("新活动已开始")) && told.contains(archives[0]),
                 qPrintable(told));
        // The password was asked once per menu trigger, twice in all.
        QCOMPARE(password.requests().size(), 2);
    }

    // With the switch on, the stage shows the won prize's name under the winner picture, and
    // hides it when the next draw starts; with it off, nothing.
    void theStageCaptionShowsTheWinnersName() {
        // Only slot 三, five prizes named 电饭煲, with effects off, so each draw wins 电饭煲 and ends
        // within the draw's calls.
        m_data->writeSettings(
            QStringLiteral("[zbt]\r\n一=0\r\n二=0\r\n三=5\r\n禁用特效=真\r\n奖品名称3=电饭煲\r\n"));
        StageWindow stage(m_data->path());
        auto* caption = stage.findChild<QWidget*>(QStringLiteral("透明标签_中奖名称"));
        QVERIFY(caption != nullptr);
        auto* showName = stage.findChild<QCheckBox*>(QStringLiteral("选择框_显示中奖名称"));
        QVERIFY(!showName->isChecked());  // off by default
        // One complete draw, ending the pause after the win so the next start is taken.
        auto draw = [&stage] {
            stage.drawControl().startRequest();
            stage.drawControl().stopRequest();
            stage.drawControl().spinTick();
            stage.drawControl().endShow();  // Esc ends the win's quiet second
        };
        // With the switch off, the caption stays hidden after a win.
        draw();
        QVERIFY(caption->isHidden());

        // Saving the panel writes the switch into the settings text as 显示中奖名称=真.
        showName->setChecked(true);
        stage.components().panel.save->click();
        QVERIFY(m_data->settingsText().contains(QStringLiteral("显示中奖名称=真")));
        draw();
        QVERIFY(!caption->isHidden());
        QCOMPARE(caption->property("text").toString(), QStringLiteral("电饭煲"));
        // The caption lies wholly below or wholly above the winner picture, never across it.
        QVERIFY(caption->y() >= stage.components().winner->geometry().bottom() ||
                caption->geometry().bottom() <= stage.components().winner->y());
        // Starting the next draw hides the caption again.
        stage.drawControl().startRequest();
        QVERIFY(caption->isHidden());

        // A new stage reads the saved switch and starts with the box checked.
        StageWindow again(m_data->path());
        QVERIFY(again.findChild<QCheckBox*>(QStringLiteral("选择框_显示中奖名称"))->isChecked());
    }
};

// QTEST_MAIN builds the application object and runs the test slots; the .moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(DrawLogWindowTest)
#include "draw_log_window_test.moc"
