/*
 * Tests LoggedDrawRecords, which keeps the win counts in the results file and appends one chained
 * CSV line per win, undo and clearing to the log. Faults come from turning the log path into a
 * folder, fifo, link or oversized file, from chmod, or from io::setWriteStepHook, which sees every
 * write step and can return an errno. The checks are these: a caller told of success always finds
 * the counts changed, a failing log is reported once through the listener, and missing lines are
 * written later, marked 补记, by the next write or by reconcile(). Draw numbers go on, every action
 * is synced, and expectLogAgreesWithCounts is the shared final check.
 */
#include "records/logged_draw_records.h"

#include <cerrno>
#include <map>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/io/write_steps.h"
#include "framework/text/gbk.h"
#include "support/draw_log_fixtures.h"
#include "support/temp_dir.h"

namespace rotafor {
namespace {

using drawlog::Entry;
using drawlog::Kind;
using testing::chainedLines;
using testing::FixedWallClock;
using testing::kBom;
using testing::kHeaderLine;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Fails the `failAt`-th write step (1-based) with `error`; counts the steps.
class StepFaults {
public:
    // Because steps_ is raised before the comparison, step numbers start at 1. A failAt larger
    // than the number of steps an action takes never fires.
    StepFaults(int failAt, int error) : failAt_(failAt), error_(error) {
        io::setWriteStepHook(
            [this](io::WriteStep, const std::string&) { return ++steps_ == failAt_ ? error_ : 0; });
    }
    // Clearing the hook lets later code write without faults. Copies are deleted because the hook
    // captures this.
    ~StepFaults() { io::setWriteStepHook({}); }
    StepFaults(const StepFaults&) = delete;
    StepFaults& operator=(const StepFaults&) = delete;
    int steps() const { return steps_; }

private:
    int failAt_;
    int error_;
    int steps_ = 0;
};

class LoggedRecordsTest : public ::testing::Test {
protected:
    TempDir dir;
    settings::SettingsStore store{dir.path()};
    FixedWallClock clock;
    settings::LoggedDrawRecords records{store, clock};
    std::vector<settings::LogReport> told;

    void SetUp() override {
        // Settings under [zbt] in GBK; the listener collects every LogReport into told.
        writeFile(store.settingsPath(), text::utf8ToGbk("[zbt]\r\n一=9\r\n二=9\r\n三=9\r\n"));
        records.setLogListener([this](const settings::LogReport& r) { told.push_back(r); });
    }
    std::string log() const { return readFile(records.logPath()); }
    // Slots are 1-based, while winCounts is indexed from 0.
    double count(int slot) const { return store.winCounts()[static_cast<size_t>(slot - 1)]; }
    std::array<double, draw::kSlotCount> counts() const { return store.winCounts(); }

    // What the next start finds, after it has reconciled the log with the counts.
    settings::LogReport restart() {
        // A fresh instance over the same store stands for the next start; the fixture's own
        // records object is left as it is.
        settings::LoggedDrawRecords next{store, clock};
        return next.reconcile();
    }

    // For every prize, wins less undos since the last clearing in the log equal the count,
    // and no action stands twice in the log.
    void expectLogAgreesWithCounts() const {
        drawlog::ParsedLog parsed;
        // Every log line must read, and for every prize the net wins (wins less undos since the
        // last clearing) must equal the stored count.
        ASSERT_FALSE(drawlog::readLog(records.logPath(), parsed));
        EXPECT_TRUE(parsed.unreadableLines.empty()) << log();
        const auto net = drawlog::netWins(parsed.entries);
        for (size_t i = 0; i < net.size(); ++i) {
            EXPECT_EQ(static_cast<double>(net[i]), counts()[i]) << "prize " << i + 1 << "\n"
                                                                << log();
        }
        std::map<std::string, int> seen;
        for (const Entry& entry : parsed.entries) {
            // Clearings are left out because a clearing line takes the number of the last win
            // before it.
            if (entry.kind != Kind::Clear) {
                EXPECT_EQ(++seen[drawlog::identity(entry)], 1) << log();
            }
        }
    }
};

TEST_F(LoggedRecordsTest, aWinCountsWhenTheLogCannotTakeItsLineAndIsWrittenLaterMarked) {
    ASSERT_FALSE(records.recordWin(1, false));
    // The log turns into a folder: lines cannot be written, wins still count.
    const std::string saved = dir.file("saved.csv");
    // The real log is moved aside and a folder is put in its place, so appending fails.
    ASSERT_EQ(::rename(records.logPath().c_str(), saved.c_str()), 0);
    ASSERT_EQ(::mkdir(records.logPath().c_str(), 0755), 0);
    // The minute set here is the minute of the next win's timestamp, for example 14:10:09.
    clock.time.minute = 10;
    EXPECT_FALSE(records.recordWin(2, false));
    clock.time.minute = 11;
    EXPECT_FALSE(records.recordWin(2, true));
    EXPECT_EQ(count(1), 1);
    EXPECT_EQ(count(2), 2);
    // Told once, naming why.
    ASSERT_EQ(told.size(), 1u);
    // The one report names the error from the first failed append.
    EXPECT_EQ(told[0].logError, std::errc::is_a_directory);

    // The log is back: the next win writes the two missing lines first, marked 补记, with
    // their own times and numbers.
    ASSERT_EQ(::rmdir(records.logPath().c_str()), 0);
    ASSERT_EQ(::rename(saved.c_str(), records.logPath().c_str()), 0);
    clock.time.minute = 12;
    // The two missing lines keep the minutes of their own wins (10 and 11) and the numbers 2 and
    // 3, and the designated one is still marked. The new win follows as number 4.
    EXPECT_FALSE(records.recordWin(3, false));
    EXPECT_EQ(log(),
              kBom + kHeaderLine +
                  chainedLines({"1,2026-05-01 14:03:09+08:00,1,数量,8,否,中奖,,第1号奖品,,",
                                "2,2026-05-01 14:10:09+08:00,2,数量,8,否,中奖,补记,第2号奖品,,",
                                "3,2026-05-01 14:11:09+08:00,2,数量,7,是,中奖,补记,第2号奖品,,",
                                "4,2026-05-01 14:12:09+08:00,3,数量,8,否,中奖,,第3号奖品,,"}));
    expectLogAgreesWithCounts();
    // Catching up once the log is back raises no further report.
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(LoggedRecordsTest, everyWinCountsWhateverTheLogIs) {
    struct Case {
        const char* name;
        std::function<void(const std::string& log)> make;
    };
    // Each make() runs before any win on a fresh folder. It covers a folder, a fifo, a link to a
    // device that refuses writes, and a sparse file of 65 << 20 = 68157440 bytes.
    const Case cases[] = {
        {"folder",
         [](const std::string& p) {
             ASSERT_EQ(::mkdir(p.c_str(), 0755), 0);
         }},
        {"fifo",
         [](const std::string& p) {
             ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
         }},
        {"link to /dev/full",
         [](const std::string& p) {
             ASSERT_EQ(::symlink("/dev/full", p.c_str()), 0);
         }},
        {"larger than any log",
         [](const std::string& p) {
             writeFile(p, "");
             ASSERT_EQ(::truncate(p.c_str(), off_t{65} << 20), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        settings::SettingsStore s{folder.path()};
        settings::LoggedDrawRecords r{s, clock};
        std::vector<settings::LogReport> reports;
        r.setLogListener([&](const settings::LogReport& report) { reports.push_back(report); });
        c.make(r.logPath());
        // All three wins must count even though no line reaches the log, and the listener hears
        // only the first failure.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(r.recordWin(2, false));
        }
        EXPECT_EQ(s.winCounts()[1], 3);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(reports[0].logError);
        EXPECT_TRUE(reports[0].logUnreadable);  // none of them can be read
        // The next start says so again, and still nothing is lost.
        settings::LoggedDrawRecords next{s, clock};
        // A new instance's reconcile reports the same log state again.
        const settings::LogReport atStart = next.reconcile();
        EXPECT_TRUE(atStart.logError);
        EXPECT_TRUE(atStart.logUnreadable);
    }
}

TEST_F(LoggedRecordsTest, aReadOnlyLogStillCountsAndCatchesUpOnceWritable) {
    // The file permission check does not stop root, so the test would prove nothing when run as
    // root.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes read-only files";
    }
    ASSERT_FALSE(records.recordWin(1, false));
    // The first win wrote the log; making it read-only afterwards means the log can still be read
    // but not appended to.
    ASSERT_EQ(::chmod(records.logPath().c_str(), 0444), 0);
    EXPECT_FALSE(records.recordWin(1, false));
    EXPECT_EQ(count(1), 2);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].logError, std::errc::permission_denied);
    EXPECT_FALSE(told[0].logUnreadable);  // it is read; the line is not written
    ASSERT_EQ(::chmod(records.logPath().c_str(), 0644), 0);
    // Once the log is writable again, the next start writes the one win it missed.
    const auto report = restart();
    EXPECT_EQ(report.linesWrittenLate, 1u);
    expectLogAgreesWithCounts();
}

// The draw number goes on from the last one kept in jieguo.a when the log is lost: a log moved
// away after a restart never makes the next win number 1 again.
TEST_F(LoggedRecordsTest, numbersGoOnWhenTheLogIsMovedAway) {
    // Draw numbers 1 to 3 for slots 1 to 3; the restart then has nothing to report.
    for (int slot = 1; slot <= 3; ++slot) {
        ASSERT_FALSE(records.recordWin(slot, false));
    }
    EXPECT_FALSE(restart().worthTelling());
    ASSERT_EQ(::rename(records.logPath().c_str(), dir.file("moved away.csv").c_str()), 0);
    settings::LoggedDrawRecords next{store, clock};
    // The new log holds only this win, yet its number is 4, carried on from the three before.
    ASSERT_FALSE(next.recordWin(2, false));
    drawlog::ParsedLog parsed;
    ASSERT_FALSE(drawlog::readLog(records.logPath(), parsed));
    ASSERT_EQ(parsed.entries.size(), 1u) << log();
    EXPECT_EQ(parsed.entries[0].drawNumber, 4) << log();
    EXPECT_EQ(parsed.entries[0].slot, 2);
}

// A designated win made after a restart while the log takes no line counts at once and
// reaches the log, marked designated and 补记, once the log takes lines again.
TEST_F(LoggedRecordsTest, aDesignatedWinTheLogMissedReachesItMarkedDesignated) {
    // block() stops the log from taking lines and unblock() lets it take them again. Each case
    // builds a fresh folder with two wins and a restart that has nothing to report.
    struct Case {
        const char* name;
        std::function<void(const std::string& log)> block;
        std::function<void(const std::string& log)> unblock;
    };
    const std::string saved = dir.file("saved.csv");
    const Case cases[] = {
        {"the log is a folder",
         [&saved](const std::string& p) {
             ASSERT_EQ(::rename(p.c_str(), saved.c_str()), 0);
             ASSERT_EQ(::mkdir(p.c_str(), 0755), 0);
         },
         [&saved](const std::string& p) {
             ASSERT_EQ(::rmdir(p.c_str()), 0);
             ASSERT_EQ(::rename(saved.c_str(), p.c_str()), 0);
         }},
        {"the log refuses to be opened for writing",
         [](const std::string& p) {
             // The hook captures p by copy, so it still holds the path after the case's lambda
             // returns; only Open of the log path fails, with EACCES.
             io::setWriteStepHook([p](io::WriteStep step, const std::string& path) {
                 return step == io::WriteStep::Open && path == p ? EACCES : 0;
             });
         },
         [](const std::string&) {
             io::setWriteStepHook({});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        settings::SettingsStore s{folder.path()};
        settings::LoggedDrawRecords first{s, clock};
        ASSERT_FALSE(first.recordWin(1, false));
        ASSERT_FALSE(first.recordWin(1, false));
        settings::LoggedDrawRecords afterRestart{s, clock};
        EXPECT_FALSE(afterRestart.reconcile().worthTelling());
        c.block(afterRestart.logPath());
        clock.time.minute = 30;
        // The designated win at minute 30 counts at once, for slot 3, while its line fails.
        EXPECT_FALSE(afterRestart.recordWin(3, true));
        EXPECT_EQ(s.winCounts()[2], 1);
        c.unblock(afterRestart.logPath());
        clock.time.minute = 40;

        settings::LoggedDrawRecords next{s, clock};
        // The late line keeps the minute 30 time and number 3, and a further start finds nothing
        // left.
        EXPECT_EQ(next.reconcile().linesWrittenLate, 1u);
        drawlog::ParsedLog parsed;
        ASSERT_FALSE(drawlog::readLog(next.logPath(), parsed));
        const std::string text = readFile(next.logPath());
        ASSERT_EQ(parsed.entries.size(), 3u) << text;
        const Entry& late = parsed.entries.back();
        EXPECT_EQ(late.drawNumber, 3) << text;
        EXPECT_EQ(late.slot, 3) << text;
        EXPECT_EQ(late.kind, Kind::Win) << text;
        EXPECT_TRUE(late.designated) << text;
        EXPECT_TRUE(late.late) << text;
        EXPECT_EQ(late.time, "2026-05-01 14:30:09+08:00") << text;
        EXPECT_FALSE(settings::LoggedDrawRecords(s, clock).reconcile().worthTelling());
    }
}

// A win, an undo or a clearing is on the disk when it returns (and the draw is reported done):
// the new jieguo.a is synced before it takes the old one's place and its folder is synced
// after, and the log's append is synced before the log is closed.
TEST_F(LoggedRecordsTest, everyActionIsSyncedBeforeItReturns) {
    using Action = std::function<std::error_code(settings::LoggedDrawRecords&)>;
    // Each action runs after one earlier win, so the log and results file exist and the undo has a
    // win to take back.
    const std::pair<const char*, Action> actions[] = {
        {"win",
         [](auto& r) {
             return r.recordWin(2, false);
         }},
        {"designated win",
         [](auto& r) {
             return r.recordWin(2, true);
         }},
        {"undo",
         [](auto& r) {
             std::optional<Entry> undone;
             return r.undoLastWin(undone, "按错了");
         }},
        {"clearing",
         [](auto& r) {
             return r.clearResults();
         }},
    };
    for (const auto& [name, action] : actions) {
        SCOPED_TRACE(name);
        TempDir folder;
        settings::SettingsStore s{folder.path()};
        settings::LoggedDrawRecords r{s, clock};
        ASSERT_FALSE(r.recordWin(1, false));
        std::vector<std::pair<io::WriteStep, std::string>> steps;
        // The hook only records each step and its path; returning 0 lets every step succeed.
        io::setWriteStepHook([&steps](io::WriteStep step, const std::string& path) {
            steps.emplace_back(step, path);
            return 0;
        });
        const std::error_code error = action(r);
        io::setWriteStepHook({});
        ASSERT_FALSE(error);

        std::string listed;
        for (const auto& [step, path] : steps) {
            listed += std::to_string(static_cast<int>(step)) + " " + path + "\n";
        }
        // The first step at or after `from` that is `step` on `path`; steps.size() when none.
        const auto find = [&steps](size_t from, io::WriteStep step, const std::string& path) {
            for (size_t i = from; i < steps.size(); ++i) {
                if (steps[i].first == step && steps[i].second == path) {
                    return i;
                }
            }
            return steps.size();
        };
        // The last Write to the log is the append whose Sync must come before the log's Close.
        size_t lastLogWrite = steps.size();
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].first == io::WriteStep::Write && steps[i].second == r.logPath()) {
                lastLogWrite = i;
            }
        }
        ASSERT_LT(lastLogWrite, steps.size()) << "the log was not written\n" << listed;
        const size_t logSync = find(lastLogWrite, io::WriteStep::Sync, r.logPath());
        const size_t logClose = find(lastLogWrite, io::WriteStep::Close, r.logPath());
        EXPECT_LT(logSync, logClose) << "the log's append is not synced\n" << listed;

        const size_t rename = find(0, io::WriteStep::Rename, s.resultsPath());
        ASSERT_LT(rename, steps.size()) << "jieguo.a was not replaced\n" << listed;
        std::string temp;
        size_t resultsWrite = steps.size();
        // rfind(prefix, 0) == 0 checks that the path starts with the temporary name; the last such
        // Write before the rename is the one whose Sync is checked.
        for (size_t i = 0; i < rename; ++i) {
            if (steps[i].first == io::WriteStep::Write &&
                steps[i].second.rfind(folder.file(".jieguo.a.tmp"), 0) == 0) {
                resultsWrite = i;
                temp = steps[i].second;
            }
        }
        ASSERT_LT(resultsWrite, rename) << "jieguo.a's content was not written\n" << listed;
        EXPECT_LT(find(resultsWrite, io::WriteStep::Sync, temp), rename)
            << "the new jieguo.a is not synced before it is put in place\n"
            << listed;
        EXPECT_LT(find(rename, io::WriteStep::SyncFolder, folder.path()), steps.size())
            << "the folder of jieguo.a is not synced after the replacement\n"
            << listed;
    }
}

// A win whose line the log did not take is still the last win: the window offers it and the
// undo takes it back, once.
TEST_F(LoggedRecordsTest, undoTakesBackAWinTheLogHasNotYetTaken) {
    // The win that follows fails at its log step while its count is still written.
    ASSERT_FALSE(records.recordWin(1, false));
    {
        // The log's Open, the step after the six of the results file, fails.
        StepFaults faults(7, EIO);
        ASSERT_FALSE(records.recordWin(2, false));
    }
    ASSERT_EQ(told.size(), 1u);
    std::optional<Entry> last;
    // lastUndoable and undoLastWin both find win 2, though it never reached the log. After the
    // undo the log must show slot 2 with no net win, as the count does.
    ASSERT_FALSE(records.lastUndoable(last));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->drawNumber, 2);
    std::optional<Entry> undone;
    ASSERT_FALSE(records.undoLastWin(undone));
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->drawNumber, 2);
    EXPECT_EQ(count(2), 0);
    EXPECT_EQ(count(1), 1);
    expectLogAgreesWithCounts();
}

TEST_F(LoggedRecordsTest, aClearingIsALineAndUndoNeverCrossesIt) {
    ASSERT_FALSE(records.recordWin(2, false));
    ASSERT_FALSE(records.recordWin(3, false));
    // The clearing sets every count to zero and writes its own line with the number of the last
    // win.
    ASSERT_FALSE(records.clearResults());
    EXPECT_EQ(counts(), (std::array<double, 8>{}));
    std::optional<Entry> undone;
    // An undo right after the clearing succeeds but returns no entry and changes nothing.
    ASSERT_FALSE(records.undoLastWin(undone));
    EXPECT_FALSE(undone);
    EXPECT_EQ(counts(), (std::array<double, 8>{}));
    ASSERT_FALSE(records.recordWin(1, false));
    // The win after the clearing gets number 3, so numbers go on across a clearing. A second undo
    // finds nothing, because the only later win has been undone.
    ASSERT_FALSE(records.undoLastWin(undone));
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->drawNumber, 3);
    ASSERT_FALSE(records.undoLastWin(undone));
    EXPECT_FALSE(undone);
    EXPECT_EQ(log(),
              kBom + kHeaderLine +
                  chainedLines({"1,2026-05-01 14:03:09+08:00,2,数量,8,否,中奖,,第2号奖品,,",
                                "2,2026-05-01 14:03:09+08:00,3,数量,8,否,中奖,,第3号奖品,,",
                                "2,2026-05-01 14:03:09+08:00,,,,,清空,,,,",
                                "3,2026-05-01 14:03:09+08:00,1,数量,8,否,中奖,,第1号奖品,,",
                                "3,2026-05-01 14:03:09+08:00,1,数量,9,否,撤销,,第1号奖品,,"}));
    expectLogAgreesWithCounts();
}

TEST_F(LoggedRecordsTest, startUpMatchesTheLogToCountsItDoesNotHave) {
    // An installation from before the log, and a log that lost a win and holds a win the
    // counts no longer have.
    writeFile(store.resultsPath(), "[zjjg]\r\nj1=2\r\nj2=0\r\nj3=1\r\n");
    writeFile(records.logPath(),
              kBom + kHeaderLine + "1,t,2,数量,8,否,中奖,\r\n" + "2,t,3,数量,8,否,中奖,\r\n");
    const auto report = restart();
    // Three lines are written: two wins for slot 1 (numbers 3 and 4), and an undo for slot 2 that
    // carries number 1, the win it takes back. Slot 3 already agrees. The older lines stay byte
    // for byte, and the late lines leave their stock field empty.
    EXPECT_EQ(report.linesWrittenLate, 3u);
    EXPECT_TRUE(report.slotsNotReconciled.empty());
    EXPECT_EQ(log(),
              kBom + kHeaderLine + "1,t,2,数量,8,否,中奖,\r\n" + "2,t,3,数量,8,否,中奖,\r\n" +
                  chainedLines({"3,2026-05-01 14:03:09+08:00,1,数量,,否,中奖,补记,第1号奖品,,",
                                "4,2026-05-01 14:03:09+08:00,1,数量,,否,中奖,补记,第1号奖品,,",
                                "1,2026-05-01 14:03:09+08:00,2,数量,,否,撤销,补记,第2号奖品,,"}));
    expectLogAgreesWithCounts();
    // Nothing more the next time.
    EXPECT_FALSE(restart().worthTelling());
}

TEST_F(LoggedRecordsTest, countsThatAreNoWholeNumbersAreToldNotWritten) {
    // Slots 1 to 3 hold a too-large, a negative and a fractional count; they are listed and no
    // line is written for them.
    writeFile(store.resultsPath(), "[zjjg]\r\nj1=1e300\r\nj2=-3\r\nj3=2.5\r\nj4=nan\r\n");
    const auto report = restart();
    EXPECT_EQ(report.slotsNotReconciled, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(report.linesWrittenLate, 0u);
}

// A log as spreadsheets and accidents leave it: read right, or its line told; never a line
// swallowed, never a number reused.
TEST_F(LoggedRecordsTest, hostileLogs) {
    // Each case writes the log bytes, then records one win for slot 4. The unreadable line numbers
    // and the GBK flag must stay the same, the new line gets nextNumber, and the undo takes back
    // that same win.
    struct Case {
        const char* name;
        std::string log;          // bytes of the log
        std::int64_t nextNumber;  // the number the next win gets
        std::vector<size_t> unreadable;
        size_t entries;  // entries read before the next win
    };
    const std::string gbkLog = text::utf8ToGbk(
        "序号,时间,奖项,方式,剩余数量,指定结果,记录\r\n"
        "1,2026/5/1 14:03,3,数量,4,否,中奖\r\n"
        "2,2026/5/1 14:04,8,概率,,是,中奖\r\n");
    const Case cases[] = {
        {"last line without its line end",
         kBom + kHeaderLine + "1,t,3,数量,4,否,中奖,\r\n2,t,3,数量,3,否,中奖,",
         3,
         {},
         2},
        {"line cut off by a full disk",
         kBom + kHeaderLine + "1,t,3,数量,4,否,中奖,\r\n2,t,3,数",
         2,
         {3},
         1},
        {"GBK, saved by a spreadsheet", gbkLog, 3, {}, 2},
        {"numbers near 2^31",
         kBom + kHeaderLine +
             "2147483646,t,1,数量,4,否,中奖,\r\n2147483647,t,1,数量,4,否,中奖,\r\n",
         2147483648,
         {},
         2},
        {"number beyond any event",
         kBom + kHeaderLine + "99999999999999999999,t,1,数量,4,否,中奖,\r\n",
         1,
         {2},
         0},
        {"garbage and a quoted field",
         kBom + kHeaderLine +
             "garbage\r\n\"5\",t,2,数量,4,否,中奖,\r\n1,t,9,数量,1,否,中奖,\r\n"
             "1,t,2,其它,1,否,中奖,\r\n1,t,2,数量,1,否,中奖,错\r\n",
         6,
         {2, 4, 5, 6},
         1},
        {"extra fields after 补记",
         kBom + kHeaderLine + "7,t,2,数量,4,否,中奖,,奖品名,100\r\n",
         8,
         {},
         1},
    };
    // In the cut-off case the part-line is unreadable and its number is not used, so the next win
    // is 2. Near 2^31 the next number is 2147483648, and a 20-digit number is unreadable, so
    // numbering starts at 1. In the garbage case only the quoted 5 is read, so the next win is 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        settings::SettingsStore s{folder.path()};
        settings::LoggedDrawRecords r{s, clock};
        writeFile(r.logPath(), c.log);
        drawlog::ParsedLog before;
        ASSERT_FALSE(drawlog::readLog(r.logPath(), before));
        EXPECT_EQ(before.unreadableLines, c.unreadable);
        EXPECT_EQ(before.entries.size(), c.entries);
        ASSERT_FALSE(r.recordWin(4, false));
        drawlog::ParsedLog after;
        ASSERT_FALSE(drawlog::readLog(r.logPath(), after));
        ASSERT_EQ(after.entries.size(), c.entries + 1) << readFile(r.logPath());
        EXPECT_EQ(after.entries.back().drawNumber, c.nextNumber);
        EXPECT_EQ(after.entries.back().slot, 4);
        EXPECT_EQ(after.unreadableLines, c.unreadable);
        EXPECT_EQ(after.gbk, before.gbk);
        // The undo takes back the win just made, not an older one.
        std::optional<Entry> undone;
        ASSERT_FALSE(r.undoLastWin(undone));
        ASSERT_TRUE(undone);
        EXPECT_EQ(undone->drawNumber, c.nextNumber);
        EXPECT_EQ(undone->slot, 4);
    }
}

TEST_F(LoggedRecordsTest, aGbkLogGetsGbkLines) {
    // A GBK log with no byte order mark and the older seven-field header; the appended line must
    // be GBK too and chained.
    writeFile(records.logPath(), text::utf8ToGbk("序号,时间,奖项,方式,剩余数量,指定结果,记录\r\n"
                                                 "1,t,3,数量,4,否,中奖\r\n"));
    ASSERT_FALSE(records.recordWin(2, false));
    EXPECT_EQ(log(),
              text::utf8ToGbk(
                  "序号,时间,奖项,方式,剩余数量,指定结果,记录\r\n"
                  "1,t,3,数量,4,否,中奖\r\n" +
                  chainedLines({"2,2026-05-01 14:03:09+08:00,2,数量,8,否,中奖,,第2号奖品,,"})));
}

// ENOSPC and EIO at every write step of a win, an undo and a clearing: what the caller hears
// matches the counts (an error: nothing counted; success: counted), the log is told once,
// and after the next start the log agrees with the counts.
TEST_F(LoggedRecordsTest, aFailureAtEveryWriteStepIsToldAsWhatItIs) {
    using Action = std::function<std::error_code(settings::LoggedDrawRecords&)>;
    // Every action runs with each errno, failing step 1, then step 2, and so on. Each run starts
    // from a fresh folder with two wins.
    const std::pair<const char*, Action> actions[] = {
        {"win",
         [](auto& r) {
             return r.recordWin(3, false);
         }},
        {"undo",
         [](auto& r) {
             std::optional<Entry> undone;
             return r.undoLastWin(undone);
         }},
        {"clear",
         [](auto& r) {
             return r.clearResults();
         }},
    };
    int cases = 0;
    for (const auto& [name, action] : actions) {
        for (const int error : {ENOSPC, EIO}) {
            for (int step = 1;; ++step) {
                SCOPED_TRACE(std::string(name) + " errno " + std::to_string(error) + " step " +
                             std::to_string(step));
                TempDir folder;
                settings::SettingsStore s{folder.path()};
                settings::LoggedDrawRecords r{s, clock};
                int toldTimes = 0;
                r.setLogListener([&](const settings::LogReport& report) {
                    ++toldTimes;
                    EXPECT_FALSE(report.logUnreadable);  // a write failed, not a read
                });
                ASSERT_FALSE(r.recordWin(1, false));
                ASSERT_FALSE(r.recordWin(3, false));
                const auto before = s.winCounts();
                std::error_code result;
                int steps = 0;
                {
                    StepFaults faults(step, error);
                    result = action(r);
                    steps = faults.steps();
                }
                // When the failing step is past the last step the action took, the fault never
                // fired, so this clean run is not counted and the loop ends.
                if (step > steps) {
                    break;  // every step has failed once
                }
                ++cases;
                const auto after = s.winCounts();
                // An error must leave the counts as they were, and nothing reaches the listener;
                // success must change them.
                if (result) {
                    EXPECT_EQ(after, before) << "an error was reported but the counts changed";
                    EXPECT_EQ(toldTimes, 0);
                } else {
                    EXPECT_NE(after, before) << "success was reported but nothing counted";
                }
                EXPECT_LE(toldTimes, 1);
                // Whatever failed, the next start must leave the log readable, with net wins equal
                // to the counts.
                settings::LoggedDrawRecords next{s, clock};
                EXPECT_FALSE(next.reconcile().logError);
                drawlog::ParsedLog parsed;
                ASSERT_FALSE(drawlog::readLog(r.logPath(), parsed));
                const auto net = drawlog::netWins(parsed.entries);
                for (size_t i = 0; i < net.size(); ++i) {
                    EXPECT_EQ(static_cast<double>(net[i]), after[i]) << readFile(r.logPath());
                }
            }
        }
    }
    std::printf("write faults injected: %d (win, undo, clearing; ENOSPC and EIO)\n", cases);
}

}  // namespace
}  // namespace rotafor
