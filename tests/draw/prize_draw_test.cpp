/*
 * Tests PrizeDraw over in-memory records and over file-backed records, with a FixedClock so each
 * select() result follows from the clock value. buildCandidates sets the prize table and returns
 * the number of candidate positions. select returns a 1-based slot, or 0 when nothing is left.
 * recordWin returns false once the win is stored. In quantity mode the table is rebuilt from stock
 * minus wins; in probability mode it stays as set.
 */
#include "draw/prize_draw.h"

#include <array>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "draw/fixed_clock.h"
#include "records/settings_store.h"
#include "support/temp_dir.h"

namespace rotafor::draw {
namespace {

using Numbers = std::array<double, kSlotCount>;

class PrizeDrawTest : public ::testing::Test {
protected:
    testing::FixedClock clock;
};

// Only slot 3 has stock, one unit, so there is one candidate; once that win is recorded nothing is
// left and select() gives 0.
TEST_F(PrizeDrawTest, QuantityModeUsesUpTheStock) {
    MemoryDrawRecords records(DrawMode::Quantity, Numbers{0, 0, 1, 0, 0, 0, 0, 0}, Numbers{});
    PrizeDraw draw(records, clock);
    ASSERT_EQ(draw.buildCandidates(), 1);
    const int winner = draw.select();
    EXPECT_EQ(winner, 3);
    ASSERT_FALSE(draw.recordWin(winner));
    EXPECT_EQ(draw.buildCandidates(), 0);
    EXPECT_EQ(draw.select(), 0);
}

// Per slot: 5 - 2 = 3; 2.9 - 0 truncates to 2; 1e12 caps at INT32_MAX; 7 - 7.5 = -0.5 becomes 0; 0
// - (-1) = 1.
TEST_F(PrizeDrawTest, QuantityModeTableIsStockMinusCountTruncated) {
    MemoryDrawRecords records(DrawMode::Quantity, Numbers{5, 2.9, 3, 1e12, 0, 7, 0, 0},
                              Numbers{2, 0, 3, 0, 0, 7.5, -1, 0});
    PrizeDraw draw(records, clock);
    draw.buildCandidates();
    EXPECT_EQ(draw.table(),
              (PrizeTable{3, 2, 0, std::numeric_limits<std::int32_t>::max(), 0, 0, 1, 0}));
}

TEST_F(PrizeDrawTest, EveryPrizeDrawnGivesNothingToDraw) {
    MemoryDrawRecords records(DrawMode::Quantity, Numbers{1, 2, 3, 4, 5, 6, 7, 8},
                              Numbers{1, 2, 3, 4, 5, 6, 7, 8});
    PrizeDraw draw(records, clock);
    EXPECT_EQ(draw.buildCandidates(), 0);
}

// With no table set, buildCandidates ignores the counts of 100. A negative weight counts as
// nothing. Each win of slot 8 leaves its single candidate in place while its recorded count rises.
TEST_F(PrizeDrawTest, ProbabilityModeKeepsTheLoadedWeights) {
    MemoryDrawRecords records(DrawMode::Probability, Numbers{}, Numbers{100, 100});
    PrizeDraw draw(records, clock);
    EXPECT_EQ(draw.buildCandidates(), 110);  // the built-in defaults 1, 2, 4, .. 50
    draw.setTable(PrizeTable{0, -2, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(draw.buildCandidates(), 0);
    draw.setTable(PrizeTable{0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(draw.buildCandidates(), 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(draw.recordWin(draw.select()));
        EXPECT_EQ(draw.buildCandidates(), 1);  // drawn with replacement
    }
    EXPECT_EQ(records.drawnCounts()[7], 3);
}

// The table holds positions [2, 2, 5]. Once a clock value picking slot 5 is found, an armed marker
// makes select return the first candidate, 2, once and then disarm. The same clock value then
// picks 5 again.
TEST_F(PrizeDrawTest, MarkerGivesTheFirstCandidateOnce) {
    MemoryDrawRecords records(DrawMode::Probability, Numbers{}, Numbers{});
    PrizeDraw draw(records, clock);
    draw.setTable(PrizeTable{0, 2, 0, 0, 1, 0, 0, 0});
    draw.buildCandidates();
    // Clock values for which the generator lands on slot 5 (position 3 of [2, 2, 5]).
    clock.value = 0;
    while (draw.select() != 5) {
        ASSERT_LT(++clock.value, 10000u) << "no clock value below 10000 selects slot 5";
    }
    draw.armMarker();
    EXPECT_TRUE(draw.markerArmed());
    EXPECT_EQ(draw.select(), 2);
    EXPECT_FALSE(draw.markerArmed());
    EXPECT_EQ(draw.select(), 5);  // random again
}

// Weights 1, 2 and 3 out of 6 should give about 10,000, 20,000 and 30,000 of 60,000 draws, each
// within 600.
TEST_F(PrizeDrawTest, WinsFollowTheTableEntries) {
    MemoryDrawRecords records(DrawMode::Probability, Numbers{}, Numbers{});
    PrizeDraw draw(records, clock);
    draw.setTable(PrizeTable{1, 2, 0, 0, 0, 0, 0, 3});
    draw.buildCandidates();
    std::map<int, int> wins;
    constexpr int kDraws = 60000;
    for (clock.value = 0; clock.value < kDraws; ++clock.value) {
        ++wins[draw.select()];
    }
    EXPECT_EQ(wins.size(), 3u);
    EXPECT_NEAR(wins[1], kDraws / 6, kDraws / 100);
    EXPECT_NEAR(wins[2], kDraws / 3, kDraws / 100);
    EXPECT_NEAR(wins[8], kDraws / 2, kDraws / 100);
}

// There are 4 × (2^31 - 1) + 8e9 candidates, but select reaches only positions 1 to 2^31. Slot 1
// fills 2^31 - 1 of those, so slot 2 can win only through its first position.
TEST_F(PrizeDrawTest, HugeStocksDrawOnlyFromTheFirst2To31Positions) {
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    MemoryDrawRecords records(DrawMode::Quantity,
                              Numbers{kMax, kMax, kMax, kMax, 2e9, 2e9, 2e9, 2e9}, Numbers{});
    PrizeDraw draw(records, clock);
    ASSERT_EQ(draw.buildCandidates(), 4 * static_cast<std::int64_t>(kMax) + 8000000000);
    std::map<int, int> wins;
    for (clock.value = 0; clock.value < 20000; ++clock.value) {
        ++wins[draw.select()];
    }
    // Positions 1 .. 2^31 hold slot 1 and the first entry of slot 2.
    EXPECT_GT(wins[1], 19000);
    EXPECT_EQ(wins[1] + wins[2], 20000);
}

// Clock values from 0 to 50,000 in steps of 13 must all give between 100,000 and 130,000 ticks.
TEST_F(PrizeDrawTest, SpinTicksStayInTheirRange) {
    MemoryDrawRecords records(DrawMode::Probability, Numbers{}, Numbers{});
    PrizeDraw draw(records, clock);
    for (clock.value = 0; clock.value < 50000; clock.value += 13) {
        const auto ticks = draw.spinTicks();
        ASSERT_GE(ticks, 100000);
        ASSERT_LE(ticks, 130000);
    }
}

// Slot 1 has stock 0, and slot 3 has stock 2 with one win, so one candidate is left; the win
// raises the stored count to 2. After the stored draw mode is changed, buildCandidates counts the
// set table's 4 entries instead of rebuilding from stock.
TEST_F(PrizeDrawTest, RecordsWinsInTheResultsFile) {
    testing::TempDir dir;
    settings::SettingsStore store(dir.path());
    ASSERT_FALSE(store.write(settings::keys::kPrizeNumbers[0], "0"));
    ASSERT_FALSE(store.write(settings::keys::kPrizeNumbers[2], "2"));
    ASSERT_FALSE(store.write(settings::keys::kWinCounts[2], "1"));
    settings::StoredDrawRecords records(store);
    PrizeDraw draw(records, clock);
    ASSERT_EQ(draw.buildCandidates(), 1);
    ASSERT_FALSE(draw.recordWin(draw.select()));
    EXPECT_EQ(store.read(settings::keys::kWinCounts[2]), "2");
    EXPECT_EQ(draw.buildCandidates(), 0);
    ASSERT_FALSE(store.write(settings::keys::kDrawMode, "真"));
    draw.setTable(PrizeTable{0, 0, 0, 0, 0, 0, 4, 0});
    EXPECT_EQ(draw.buildCandidates(), 4);
}

// Files saved again by an editor that puts a byte order mark first (and so UTF-8 text): the
// used-up prize stays used up and the next win goes into the one section there is.
TEST_F(PrizeDrawTest, UsedUpStockInAResultsFileWithAByteOrderMarkIsNotDrawnAgain) {
    testing::TempDir dir;
    settings::SettingsStore store(dir.path());
    // Both files start with the mark and use CRLF line ends. The result already recorded leaves
    // one candidate, slot 2. Its win is appended under the existing section, keeping the mark and
    // the line ends.
    testing::writeFile(store.settingsPath(), "\xEF\xBB\xBF[zbt]\r\n一=1\r\n二=1\r\n");
    testing::writeFile(store.resultsPath(), "\xEF\xBB\xBF[zjjg]\r\nj1=1\r\n");
    settings::StoredDrawRecords records(store);
    PrizeDraw draw(records, clock);
    draw.setTable(PrizeTable{1, 1, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(draw.buildCandidates(), 1);
    const int winner = draw.select();
    EXPECT_EQ(winner, 2);
    ASSERT_FALSE(draw.recordWin(winner));
    EXPECT_EQ(testing::readFile(store.resultsPath()), "\xEF\xBB\xBF[zjjg]\r\nj1=1\r\nj2=1\r\n");
    EXPECT_EQ(draw.buildCandidates(), 0);
}

}  // namespace
}  // namespace rotafor::draw
