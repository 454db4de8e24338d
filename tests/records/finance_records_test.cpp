// Prize names, times with their offset, the summary and a new event: what the records give a
// finance office.
#include <csignal>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "framework/text/gbk.h"
#include "records/csv_fields.h"
#include "records/draw_log.h"
#include "records/draw_log_summary.h"
#include "records/log_times.h"
#include "records/logged_draw_records.h"
#include "records/new_event.h"
#include "support/draw_log_fixtures.h"
#include "support/temp_dir.h"

namespace rotafor {
namespace {

using drawlog::Entry;
using drawlog::Kind;
using testing::FixedWallClock;
using testing::kBom;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// An evening of the event, eight hours east of UTC.
const drawlog::LocalTime kEventEvening{2026, 12, 13, 20, 15, 3, 480};

TEST(CsvFields, quotedFieldsComeBackAsTheyWere) {
    const std::vector<std::string> fields = {"", "平板电脑", "a,b", "say \"hi\"", "\"", ",,"};
    std::string line;
    for (const std::string& field : fields) {
        line += (line.empty() && &field == &fields.front() ? "" : ",") + csv::quoted(field);
    }
    EXPECT_EQ(csv::split(line), fields) << line;
    EXPECT_EQ(csv::quoted("a,b"), "\"a,b\"");
    EXPECT_EQ(csv::quoted("plain"), "plain");
    EXPECT_EQ(csv::quoted("two\r\nlines"), "two  lines");
}

TEST(LogTimes, writtenWithASpaceAndTheOffset) {
    struct Case {
        drawlog::LocalTime time;
        std::string text;
    };
    const Case cases[] = {
        {{2026, 12, 13, 20, 15, 3, 480}, "2026-12-13 20:15:03+08:00"},
        {{2026, 1, 2, 3, 4, 5, 0}, "2026-01-02 03:04:05+00:00"},
        {{2026, 7, 1, 9, 0, 0, -570}, "2026-07-01 09:00:00-09:30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawlog::logTimeText(c.time), c.text);
        const auto parsed = drawlog::parseLogTime(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_TRUE(parsed->hasOffset);
        EXPECT_EQ(parsed->local.utcOffsetMinutes, c.time.utcOffsetMinutes) << c.text;
        EXPECT_EQ(parsed->local.second, c.time.second) << c.text;
    }
}

TEST(LogTimes, readsTheOldFormAndRefusesWhatIsNoTime) {
    const auto old = drawlog::parseLogTime("2026-05-01T14:03:09");
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->hasOffset);
    EXPECT_EQ(old->local.hour, 14);
    EXPECT_EQ(drawlog::displayTime("2026-05-01T14:03:09"), "2026-05-01 14:03:09");
    EXPECT_EQ(drawlog::displayTime("2026-12-13 20:15:03+08:00"), "2026-12-13 20:15:03");
    for (const char* bad :
         {"", "t", "2026-13-01 10:00:00", "2026-02-30 10:00:00", "2026-05-01 24:00:00",
          "2026-05-01 10:00:00+8", "2026/05/01 10:00:00"}) {
        EXPECT_FALSE(drawlog::parseLogTime(bad)) << bad;
    }
    EXPECT_EQ(drawlog::displayTime("t"), "t");
}

class FinanceRecords : public ::testing::Test {
protected:
    TempDir dir;
    settings::SettingsStore store{dir.path()};
    FixedWallClock clock{kEventEvening};
    settings::LoggedDrawRecords records{store, clock};

    void writeSettings(const std::string& utf8) const {
        writeFile(store.settingsPath(), text::utf8ToGbk(utf8));
    }
    std::vector<Entry> entries() const { return drawlog::parse(readFile(records.logPath())); }
};

TEST_F(FinanceRecords, prizeNamesHaveDefaultsAndAreWrittenWithTheNumbers) {
    EXPECT_EQ(store.prizeName(1), "第1号奖品");
    EXPECT_EQ(store.prizeName(8), "第8号奖品");
    EXPECT_EQ(store.prizeValue(3), "");
    std::array<std::string, 8> numbers{"1", "2", "3", "4", "5", "6", "7", "8"};
    std::array<std::string, 8> names{"平板电脑", "", "c", "d", "e", "f", "g", "电饭煲"};
    std::array<std::string, 8> values{"2999", "", "", "", "", "", "", "399.5"};
    ASSERT_FALSE(store.writePrizeDetails(numbers, names, values));
    EXPECT_EQ(store.prizeName(1), "平板电脑");
    EXPECT_EQ(store.prizeName(2), "第2号奖品");  // empty reads like missing
    EXPECT_EQ(store.prizeValue(8), "399.5");
    EXPECT_EQ(store.read(settings::keys::kPrizeNumbers[7]), "8");
    // Stored in GBK like every other key.
    EXPECT_NE(readFile(store.settingsPath()).find(text::utf8ToGbk("奖品名称1=平板电脑")),
              std::string::npos);
}

TEST_F(FinanceRecords, theLogCarriesNameValueAndTheUndoReason) {
    writeSettings("[zbt]\r\n一=5\r\n奖品名称1=平板电脑, 64 GB \"Pro\"\r\n奖品价值1=2999\r\n");
    ASSERT_FALSE(records.recordWin(1, false));
    std::optional<Entry> undone;
    ASSERT_FALSE(records.undoLastWin(undone, "主持人按错了, 重抽"));
    const auto lines = entries();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].prizeName, "平板电脑, 64 GB \"Pro\"");
    EXPECT_EQ(lines[0].prizeValue, "2999");
    EXPECT_EQ(lines[0].time, "2026-12-13 20:15:03+08:00");
    EXPECT_EQ(lines[1].kind, Kind::Undo);
    EXPECT_EQ(lines[1].reason, "主持人按错了, 重抽");
    EXPECT_EQ(lines[1].prizeName, "平板电脑, 64 GB \"Pro\"");
}

TEST_F(FinanceRecords, anOldLogIsReadAndContinued) {
    writeFile(records.logPath(), kBom + "序号,时间,奖项,方式,剩余数量,指定结果,记录\r\n" +
                                     "1,2026-05-01T14:03:09,3,数量,4,否,中奖\r\n");
    writeSettings("[zbt]\r\n三=5\r\n");
    ASSERT_FALSE(records.recordWin(3, false));
    const auto lines = entries();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].time, "2026-05-01T14:03:09");
    EXPECT_EQ(lines[0].prizeName, "");
    EXPECT_EQ(lines[1].drawNumber, 2);
    EXPECT_EQ(lines[1].prizeName, "第3号奖品");
}

TEST_F(FinanceRecords, summaryAddsUpPerPrizeAndInTotal) {
    writeSettings(
        "[zbt]\r\n主标题=年会抽奖\r\n一=2\r\n二=3\r\n三=1\r\n四=0\r\n五=0\r\n六=0\r\n"
        "七=0\r\n八=0\r\n奖品名称2=音箱\r\n");
    ASSERT_FALSE(records.recordWin(1, false));
    clock.time.minute = 40;
    ASSERT_FALSE(records.recordWin(2, true));
    ASSERT_FALSE(records.recordWin(2, false));
    std::optional<Entry> undone;
    ASSERT_FALSE(records.undoLastWin(undone, ""));
    const auto summary = drawlog::summarize(entries(), drawlog::prizeSettings(store));
    EXPECT_EQ(summary.event, "年会抽奖");
    EXPECT_EQ(summary.firstTime, "2026-12-13 20:15:03");
    EXPECT_EQ(summary.lastTime, "2026-12-13 20:40:03");
    const drawlog::PrizeSummary& second = summary.prizes[1];
    EXPECT_EQ(second.name, "音箱");
    EXPECT_EQ(second.quantity, 3);
    EXPECT_EQ(second.won, 2);
    EXPECT_EQ(second.undone, 1);
    EXPECT_EQ(second.left, 2);
    EXPECT_EQ(summary.prizes[0].left, 1);
    EXPECT_EQ(summary.prizes[2].left, 1);
    EXPECT_EQ(summary.totals.quantity, 6);
    EXPECT_EQ(summary.totals.won, 3);
    EXPECT_EQ(summary.totals.undone, 1);
    EXPECT_EQ(summary.totals.left, 4);

    // The log, not the settings of the moment of the export, says how the prizes were drawn.
    writeSettings("[zbt]\r\nlx=真\r\n一=2\r\n");
    const auto later = drawlog::summarize(entries(), drawlog::prizeSettings(store));
    EXPECT_EQ(later.mode, draw::DrawMode::Quantity);
    EXPECT_EQ(later.prizes[1].quantity, 3);
    EXPECT_EQ(later.prizes[1].left, 2);
}

// A clearing is no win and no undo; it refills the stock, so the event gives more than the
// quantity and says so, while each period adds up on its own.
TEST_F(FinanceRecords, summaryAfterAClearing) {
    writeSettings("[zbt]\r\n一=2\r\n二=0\r\n三=0\r\n四=0\r\n五=0\r\n六=0\r\n七=0\r\n八=0\r\n");
    ASSERT_FALSE(records.recordWin(1, false));
    ASSERT_FALSE(records.recordWin(1, false));
    ASSERT_FALSE(records.clearResults());
    ASSERT_FALSE(records.recordWin(1, false));
    const auto lines = entries();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].kind, Kind::Clear);
    const auto summary = drawlog::summarize(lines, drawlog::prizeSettings(store));
    EXPECT_EQ(summary.prizes[0].won, 3);
    EXPECT_EQ(summary.prizes[0].undone, 0);
    EXPECT_EQ(summary.prizes[0].left, -1);
    EXPECT_TRUE(summary.prizes[0].overGiven);
    EXPECT_EQ(summary.totals.won, 3);
    ASSERT_EQ(summary.periods.size(), 2u);
    EXPECT_EQ(summary.periods[0].prizes[0].left, 0);
    EXPECT_EQ(summary.periods[1].prizes[0].left, 1);
}

TEST_F(FinanceRecords, newEventArchivesTheLogAndClearsTheCounts) {
    writeSettings("[zbt]\r\n一=5\r\n");
    ASSERT_FALSE(records.recordWin(1, false));
    ASSERT_FALSE(records.recordWin(1, false));
    const std::string before = readFile(records.logPath());
    drawlog::NewEvent done;
    ASSERT_FALSE(drawlog::startNewEvent(records, clock.time, done));
    EXPECT_EQ(done.archivePath, dir.path() + "/中奖记录-20261213-201503.csv");
    EXPECT_EQ(readFile(done.archivePath), before);
    // The fresh log holds only its 接续 line, which names the archive.
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front().kind, Kind::Link);
    EXPECT_EQ(entries().front().reason, "中奖记录-20261213-201503.csv");
    EXPECT_EQ(readFile(records.logPath()).substr(0, 3), kBom);
    EXPECT_EQ(store.winCounts()[0], 0.0);
    // The next event's first draw is number 1 again, and a second new event in the same
    // second keeps the first archive.
    ASSERT_FALSE(records.recordWin(1, false));
    EXPECT_EQ(entries().back().drawNumber, 1);
    ASSERT_FALSE(drawlog::startNewEvent(records, clock.time, done));
    EXPECT_EQ(done.archivePath, dir.path() + "/中奖记录-20261213-201503-2.csv");
    EXPECT_EQ(readFile(dir.path() + "/中奖记录-20261213-201503.csv"), before);
}

// Files may grow to a few bytes only while it lives, so writes of whole files fail (for root
// too); a write past the bound fails with EFBIG instead of stopping the process.
class TinyFileLimit {
public:
    explicit TinyFileLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = saved_;
        tiny.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~TinyFileLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(FinanceRecords, aNewEventThatCannotClearTheCountsChangesNothing) {
    writeSettings("[zbt]\r\n一=5\r\n");
    ASSERT_FALSE(records.recordWin(1, false));
    ASSERT_FALSE(records.recordWin(1, false));
    const std::string log = readFile(records.logPath());
    const std::string results = readFile(store.resultsPath());
    drawlog::NewEvent done;
    std::error_code error;
    {
        const TinyFileLimit limit(8);
        error = drawlog::startNewEvent(records, clock.time, done);
    }
    EXPECT_TRUE(error);
    EXPECT_EQ(done.archivePath, "");
    EXPECT_EQ(readFile(records.logPath()), log);
    EXPECT_EQ(readFile(store.resultsPath()), results);
    EXPECT_FALSE(std::ifstream(dir.path() + "/中奖记录-20261213-201503.csv").good());
}

// A log that cannot be brought up to date is not put aside: the counts it lacks would be lost
// with the new event.
TEST_F(FinanceRecords, aNewEventWaitsForALogThatCannotBeWritten) {
    writeSettings("[zbt]\r\n一=5\r\n");
    ASSERT_EQ(::mkdir(records.logPath().c_str(), 0755), 0);
    ASSERT_FALSE(records.recordWin(1, false));  // counted, the line kept in jieguo.a
    const std::string results = readFile(store.resultsPath());
    drawlog::NewEvent done;
    EXPECT_TRUE(drawlog::startNewEvent(records, clock.time, done));
    EXPECT_EQ(readFile(store.resultsPath()), results);
    EXPECT_EQ(store.winCounts()[0], 1.0);
    EXPECT_FALSE(std::ifstream(dir.path() + "/中奖记录-20261213-201503.csv").good());
}

// A log past the bound is read no more, but a new event still puts it aside, with the lines
// it lacks written at its end first.
TEST_F(FinanceRecords, aNewEventArchivesALogOfAnySize) {
    writeSettings("[zbt]\r\n一=5\r\n");
    const std::string padding(drawlog::kFileLimit, ' ');
    const std::string big = kBom + padding + "\r\n1,t,1,数量,4,否,中奖,\r\n";
    { std::ofstream(records.logPath(), std::ios::binary) << big; }
    writeFile(store.resultsPath(), "[zjjg]\r\nj1=1\r\n[zjjl]\r\nxh=1\r\n");
    ASSERT_FALSE(records.recordWin(1, false));  // counted, its line waits in jieguo.a
    EXPECT_EQ(store.winCounts()[0], 2.0);
    drawlog::NewEvent done;
    const auto error = drawlog::startNewEvent(records, clock.time, done);
    ASSERT_FALSE(error) << error.message();
    const std::string archived = readFile(done.archivePath);
    ASSERT_EQ(archived.substr(0, big.size()), big);
    const auto late = drawlog::parse(kBom + archived.substr(big.size()));
    ASSERT_EQ(late.size(), 1u) << archived.substr(big.size());
    EXPECT_EQ(late[0].drawNumber, 2);
    EXPECT_TRUE(late[0].late);
    const auto fresh = entries();  // the new log holds its 接续 line alone
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].kind, drawlog::Kind::Link);
    EXPECT_EQ(store.winCounts()[0], 0.0);
    EXPECT_EQ(readFile(store.resultsPath()).find("W2"), std::string::npos);
}

TEST(NewEvent, archiveNameHasDateAndTime) {
    EXPECT_EQ(drawlog::archiveFileName({2026, 1, 2, 3, 4, 5, 480}), "中奖记录-20260102-030405.csv");
}

}  // namespace
}  // namespace rotafor
