/*
 * Tests the draw log: the CSV line format with its chained check values, parsing that keeps only
 * well-formed entries, the undo helpers, and LoggedDrawRecords, where each recorded win or undo
 * changes the stored counts and also appends a log line. The helper tests build Entry values by
 * hand, format them and parse them back, so each case checks both directions. The LoggedRecords
 * fixture wires a temp-dir SettingsStore and a FixedWallClock into the records. It writes GBK
 * settings before drawing and reads the log and results files back as raw bytes.
 */
#include "records/draw_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "draw/prize_draw.h"
#include "framework/text/gbk.h"
#include "records/logged_draw_records.h"
#include "support/draw_log_fixtures.h"
#include "support/temp_dir.h"
#include "tests/draw/fixed_clock.h"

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

// Each case is formatted, then parsed again behind the BOM and header, so the text and the Entry
// must agree both ways; an empty optional stock becomes an empty field.
TEST(DrawLogLine, formatsEveryField) {
    struct Case {
        Entry entry;
        std::string line;
    };
    // The Clear case leaves slot, mode, stock and designated blank even though the Entry holds
    // values for them. The last case uses 2147483648, one past the 32-bit signed maximum, and its
    // eighth field set true is written as 补记.
    const Case cases[] = {
        {{Kind::Win, 1, "2026-05-01T14:03:09", 3, draw::DrawMode::Quantity, 4, false},
         "1,2026-05-01T14:03:09,3,数量,4,否,中奖,,,,\r\n"},
        {{Kind::Win, 12, "2026-12-31T23:59:59", 8, draw::DrawMode::Probability, std::nullopt, true},
         "12,2026-12-31T23:59:59,8,概率,,是,中奖,,,,\r\n"},
        {{Kind::Undo, 12, "2027-01-01T00:00:00", 8, draw::DrawMode::Quantity, 0, true},
         "12,2027-01-01T00:00:00,8,数量,0,是,撤销,,,,\r\n"},
        {{Kind::Clear, 12, "2027-01-01T00:00:01", 0, draw::DrawMode::Quantity, {}, false},
         "12,2027-01-01T00:00:01,,,,,清空,,,,\r\n"},
        {{Kind::Win, 2147483648, "t", 2, draw::DrawMode::Probability, {}, false, true},
         "2147483648,t,2,概率,,否,中奖,补记,,,\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawlog::formatLine(c.entry), c.line);
        const auto parsed = drawlog::parse(kBom + kHeaderLine + c.line);
        // Asserting the size first keeps parsed[0] from being read when a line was dropped.
        ASSERT_EQ(parsed.size(), 1u) << c.line;
        EXPECT_EQ(parsed[0], c.entry) << c.line;
    }
}

// Each line's check is computed from the previous line's check and the line's own text, and it
// then becomes the previous value for the next line. The chain starts at kChainStart, so the first
// expected check is checkValue(kChainStart, first text).
TEST(DrawLogLine, chainFieldsGoThereAndBack) {
    const draw::PrizeTable table = {1, 2, 4, 8, 10, 15, 20, 50};
    Entry win{Kind::Win, 7, "2026-05-01T14:03:09+08:00", 3, draw::DrawMode::Quantity, 3, false};
    win.prizeName = "电饭煲, 大";
    win.seed = 4294967295u;
    win.table = table;
    win.position = 12;
    // The designated copy keeps the prize name and table but drops seed and position, which then
    // show as empty fields before the table.
    Entry designated = win;
    designated.designated = true;
    designated.seed.reset();
    designated.position.reset();
    Entry settings{Kind::Settings, 7, "t", 0, draw::DrawMode::Probability, {}, false};
    // The largest 32-bit signed value in the last slot shows that table entries of that size
    // survive the round trip.
    settings.table = draw::PrizeTable{0, 0, 0, 0, 0, 0, 0, 2147483647};
    settings.reason = "奖项设置";
    Entry link{Kind::Link, 0, "t", 0, draw::DrawMode::Quantity, {}, false};
    link.reason = "中奖记录_20260501.csv";
    Entry clear{Kind::Clear, 7, "t", 0, draw::DrawMode::Quantity, {}, false};
    clear.reason = "彩排结束";
    struct Case {
        Entry entry;
        std::string textBeforeCheck;
    };
    const Case cases[] = {
        {win,
         "7,2026-05-01T14:03:09+08:00,3,数量,3,否,中奖,,\"电饭煲, 大\",,,4294967295,"
         "1/2/4/8/10/15/20/50,12"},
        {designated,
         "7,2026-05-01T14:03:09+08:00,3,数量,3,是,中奖,,\"电饭煲, 大\",,,,1/2/4/8/10/15/20/50,"},
        {settings, "7,t,,概率,,,设置,,,,奖项设置,,0/0/0/0/0/0/0/2147483647,"},
        {link, "0,t,,,,,接续,,,,中奖记录_20260501.csv,,,"},
        {clear, "7,t,,,,,清空,,,,彩排结束,,,"},
    };
    std::string previous(drawlog::kChainStart);
    std::string content = kBom + kHeaderLine;
    std::vector<Entry> written;
    for (const Case& c : cases) {
        Entry entry = c.entry;
        drawlog::chain(entry, previous);
        // isCheckValue guards the format before the exact value is compared.
        ASSERT_TRUE(drawlog::isCheckValue(entry.check)) << entry.check;
        EXPECT_EQ(entry.check, drawlog::checkValue(previous, c.textBeforeCheck));
        EXPECT_EQ(drawlog::formatLine(entry), c.textBeforeCheck + "," + entry.check + "\r\n");
        // Previous is advanced only after the comparison, because checkValue has to see the check
        // of the line before, not this line's own.
        previous = entry.check;
        content += drawlog::formatLine(entry);
        written.push_back(entry);
    }
    // parseLog also reports lines it could not read, so an empty list here shows that every
    // chained line parsed.
    const auto log = drawlog::parseLog(content);
    EXPECT_TRUE(log.unreadableLines.empty());
    EXPECT_EQ(log.entries, written);
}

TEST(DrawLogLine, checkValueIsSha256OfPreviousAndText) {
    // sha256("0000000000000000\nabc") starts with these eight bytes.
    EXPECT_EQ(drawlog::checkValue(drawlog::kChainStart, "abc"), "b053755e19053224");
    // Changing only the previous value changes the result, so altering one line breaks every check
    // after it.
    EXPECT_NE(drawlog::checkValue(drawlog::kChainStart, "abc"),
              drawlog::checkValue("0000000000000001", "abc"));
}

// The good line has fifteen fields. Each bad line changes one of them: a negative seed, a table of
// seven or nine numbers, a position of 0, an uppercase or non-hex check, or the unknown mode 其它.
TEST(DrawLogLine, badChainFieldsMakeTheLineUnreadable) {
    const std::string good = "1,t,3,数量,4,否,中奖,,,,,5,1/2/4/8/10/15/20/50,3,0123456789abcdef";
    const std::string bad[] = {
        "1,t,3,数量,4,否,中奖,,,,,-5,1/2/4/8/10/15/20/50,3,0123456789abcdef",
        "1,t,3,数量,4,否,中奖,,,,,5,1/2/4/8/10/15/20,3,0123456789abcdef",
        "1,t,3,数量,4,否,中奖,,,,,5,1/2/4/8/10/15/20/50/1,3,0123456789abcdef",
        "1,t,3,数量,4,否,中奖,,,,,5,1/2/4/8/10/15/20/50,0,0123456789abcdef",
        "1,t,3,数量,4,否,中奖,,,,,5,1/2/4/8/10/15/20/50,3,0123456789ABCDEF",
        "1,t,3,数量,4,否,中奖,,,,,5,1/2/4/8/10/15/20/50,3,0123456789abcdeg",
        "1,t,,其它,,,设置,,,,奖项设置,,1/2/4/8/10/15/20/50,,0123456789abcdef",
    };
    EXPECT_TRUE(drawlog::parseLine(good));
    for (const std::string& line : bad) {
        EXPECT_FALSE(drawlog::parseLine(line)) << line;
    }
}

// Month, day, hour, minute and second are each zero-padded to two digits.
TEST(DrawLogLine, isoTextPadsEveryPart) {
    EXPECT_EQ(drawlog::isoText({2026, 1, 2, 3, 4, 5}), "2026-01-02T03:04:05");
}

// The garbage line, the slot 9 line and the 其它 line are dropped. The line ending in a bare LF
// still parses, which leaves draws 1 and 3.
TEST(DrawLogParse, skipsLinesThatAreNotEntries) {
    const std::string content = kBom + kHeaderLine + "1,t,3,数量,4,否,中奖\r\n" + "garbage\r\n" +
                                "2,t,9,数量,4,否,中奖\r\n" + "3,t,2,概率,,否,中奖\n" +
                                "4,t,2,其它,,否,中奖\r\n";
    const auto entries = drawlog::parse(content);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].slot, 3);
    EXPECT_EQ(entries[1].drawNumber, 3);
}

// lastUndoable walks back from the end and lets each undo cancel its matching win. A later win
// after an undo is therefore offered again, and a fully cancelled list gives nothing.
TEST(DrawLogUndo, lastUndoableSkipsWinsAlreadyTakenBack) {
    auto win = [](int number, int slot) {
        return Entry{Kind::Win, number, "t", slot, draw::DrawMode::Probability, {}, false};
    };
    auto undo = [](int number, int slot) {
        return Entry{Kind::Undo, number, "t", slot, draw::DrawMode::Probability, {}, false};
    };
    EXPECT_FALSE(drawlog::lastUndoable({}));
    EXPECT_EQ(drawlog::lastUndoable({win(1, 2), win(2, 5)})->drawNumber, 2);
    EXPECT_EQ(drawlog::lastUndoable({win(1, 2), win(2, 5), undo(2, 5)})->drawNumber, 1);
    EXPECT_FALSE(drawlog::lastUndoable({win(1, 2), win(2, 5), undo(2, 5), undo(1, 2)}));
    // A win after an undo is the next to go.
    EXPECT_EQ(drawlog::lastUndoable({win(1, 2), undo(1, 2), win(2, 7)})->slot, 7);
    // The next number is one past the highest used, 3, even though draw 2 was taken back.
    EXPECT_EQ(drawlog::nextDrawNumber({win(1, 2), win(2, 5), undo(2, 5)}), 3);
    // netWins is indexed by slot minus one: slot 2 has two wins (net[1] = 2), and slot 5's win is
    // cancelled by its undo (net[4] = 0).
    const auto net = drawlog::netWins({win(1, 2), win(2, 5), undo(2, 5), win(3, 2)});
    EXPECT_EQ(net[1], 2);
    EXPECT_EQ(net[4], 0);
}

class LoggedRecords : public ::testing::Test {
protected:
    TempDir dir;
    settings::SettingsStore store{dir.path()};
    FixedWallClock clock;
    settings::LoggedDrawRecords records{store, clock};

    void writeSettings(const std::string& utf8) const {
        writeFile(store.settingsPath(), text::utf8ToGbk(utf8));
    }
    std::string log() const { return readFile(records.logPath()); }
    std::string results() const { return readFile(store.resultsPath()); }
    // Slots are 1-based, while winCounts is indexed from zero.
    double count(int slot) const { return store.winCounts()[static_cast<size_t>(slot - 1)]; }
};

// With 三=5, slot 3 starts with five prizes, so the logged stock reads 4 and then 3. The second win
// passes true and is logged as designated (是).
TEST_F(LoggedRecords, eachWinAddsALineAndACount) {
    writeSettings("[zbt]\r\n三=5\r\n");
    ASSERT_FALSE(records.recordWin(3, false));
    clock.time.second = 10;
    ASSERT_FALSE(records.recordWin(3, true));
    EXPECT_EQ(count(3), 2);
    EXPECT_EQ(log(),
              kBom + kHeaderLine +
                  chainedLines({"1,2026-05-01 14:03:09+08:00,3,数量,4,否,中奖,,第3号奖品,,",
                                "2,2026-05-01 14:03:10+08:00,3,数量,3,是,中奖,,第3号奖品,,"}));
}

// lx=真 switches to probability mode, so no stock is kept and the stock field stays empty.
TEST_F(LoggedRecords, probabilityWinsHaveNoStock) {
    writeSettings("[zbt]\r\nlx=真\r\n");
    ASSERT_FALSE(records.addWin(6));
    EXPECT_EQ(log(),
              kBom + kHeaderLine +
                  chainedLines({"1,2026-05-01 14:03:09+08:00,6,概率,,否,中奖,,第6号奖品,,"}));
}

// armMarker applies to the next select only. With these quantities the marked draw lands on slot
// 2, and the unmarked draw after it is not flagged.
TEST_F(LoggedRecords, theDrawMarkerIsLoggedThroughThePrizeDraw) {
    writeSettings("[zbt]\r\n一=0\r\n二=2\r\n三=2\r\n");
    testing::FixedClock ticks;
    draw::PrizeDraw prizeDraw(records, ticks);
    prizeDraw.armMarker();
    ASSERT_GT(prizeDraw.buildCandidates(), 0);
    const int first = prizeDraw.select();
    ASSERT_FALSE(prizeDraw.recordWin(first));
    prizeDraw.buildCandidates();
    ASSERT_FALSE(prizeDraw.recordWin(prizeDraw.select()));
    const auto entries = drawlog::parse(log());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].slot, 2);
    EXPECT_TRUE(entries[0].designated);
    EXPECT_FALSE(entries[1].designated);
}

// For every seed, including 0 and the 32-bit maximum, the logged seed, table and position must
// rebuild the same CandidateList, reach the same position through drawnPosition and name the same
// slot.
TEST_F(LoggedRecords, aDrawnWinIsLoggedSoThatItReplays) {
    writeSettings("[zbt]\r\n一=0\r\n二=3\r\n三=2\r\n四=0\r\n五=0\r\n六=0\r\n七=0\r\n八=1\r\n");
    testing::FixedClock ticks;
    draw::PrizeDraw prizeDraw(records, ticks);
    for (const std::uint32_t seed : {123456789u, 4294967295u, 0u}) {
        ticks.value = seed;
        ASSERT_GT(prizeDraw.buildCandidates(), 0);
        const draw::PrizeTable table = prizeDraw.table();
        const int slot = prizeDraw.select();
        ASSERT_FALSE(prizeDraw.recordWin(slot));
        const Entry win = drawlog::parse(log()).back();
        EXPECT_EQ(win.slot, slot);
        EXPECT_EQ(win.seed, seed);
        EXPECT_EQ(win.table, table);
        ASSERT_TRUE(win.position);
        const draw::CandidateList candidates(*win.table);
        EXPECT_EQ(draw::drawnPosition(*win.seed, candidates.size()), *win.position);
        EXPECT_EQ(candidates.slotAt(*win.position), slot);
    }
    // A marked draw logs its table but no seed or position, since no random choice decides it.
    prizeDraw.armMarker();
    prizeDraw.buildCandidates();
    ASSERT_FALSE(prizeDraw.recordWin(prizeDraw.select()));
    const Entry designated = drawlog::parse(log()).back();
    EXPECT_TRUE(designated.designated);
    EXPECT_FALSE(designated.seed);
    EXPECT_FALSE(designated.position);
    EXPECT_EQ(designated.table, prizeDraw.table());
}

// Each undo reuses the draw number and prize name of the win it cancels and logs the stock after
// the prize returns, 5. Undo always takes the latest remaining win first, and a third call with
// nothing left clears the optional.
TEST_F(LoggedRecords, undoTakesBackTheLastWinOnceAndLogsIt) {
    writeSettings("[zbt]\r\n二=5\r\n七=5\r\n");
    ASSERT_FALSE(records.recordWin(2, false));
    ASSERT_FALSE(records.recordWin(7, false));
    std::optional<Entry> undone;
    clock.time.minute = 30;
    ASSERT_FALSE(records.undoLastWin(undone));
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->slot, 7);
    EXPECT_EQ(count(7), 0);
    EXPECT_EQ(count(2), 1);
    ASSERT_FALSE(records.undoLastWin(undone));
    EXPECT_EQ(undone->slot, 2);
    EXPECT_EQ(count(2), 0);
    ASSERT_FALSE(records.undoLastWin(undone));
    EXPECT_FALSE(undone);
    EXPECT_EQ(log(),
              kBom + kHeaderLine +
                  chainedLines({"1,2026-05-01 14:03:09+08:00,2,数量,4,否,中奖,,第2号奖品,,",
                                "2,2026-05-01 14:03:09+08:00,7,数量,4,否,中奖,,第7号奖品,,",
                                "2,2026-05-01 14:30:09+08:00,7,数量,5,否,撤销,,第7号奖品,,",
                                "1,2026-05-01 14:30:09+08:00,2,数量,5,否,撤销,,第2号奖品,,"}));
    // The next win gets a number of its own.
    ASSERT_FALSE(records.recordWin(2, false));
    // Draws 1 and 2 were taken back, yet the new win is numbered 3, so numbers are never reused.
    EXPECT_EQ(drawlog::parse(log()).back().drawNumber, 3);
}

// After the stored counts are cleared outside the log, undo still finds the win in the log and
// returns it. The count for slot 4 stays at 0 instead of going negative.
TEST_F(LoggedRecords, undoNeverTakesACountBelowZero) {
    ASSERT_FALSE(records.recordWin(4, false));
    store.clearResults();
    std::optional<Entry> undone;
    ASSERT_FALSE(records.undoLastWin(undone));
    EXPECT_TRUE(undone);
    EXPECT_EQ(count(4), 0);
}

}  // namespace
}  // namespace rotafor
