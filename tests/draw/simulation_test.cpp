/*
 * Checks simulateDraws over in-memory draw records. In quantity mode the run ends once the stock
 * is used up, and formatSimulation reports the shortfall. In probability mode wins follow the
 * table's weights, the seed moves on with each draw, and each win is written back to the records.
 */
#include "draw/simulation.h"

#include <gtest/gtest.h>

#include "draw/prize_draw.h"

namespace rotafor::draw {
namespace {

using Numbers = std::array<double, kSlotCount>;

TEST(Simulation, QuantityModeStopsWhenTheStockIsUsedUp) {
    // Stock of 3 and 2, with 1 of slot 3 already drawn, leaves 2 + 2 = 4 prizes. So 10 requested
    // draws end at 4, each slot wins 2 of the 4, and the table prints 50.00%.
    MemoryDrawRecords records(DrawMode::Quantity, Numbers{0, 0, 3, 0, 0, 0, 0, 2},
                              Numbers{0, 0, 1, 0, 0, 0, 0, 0});
    const SimulationResult result = simulateDraws(records, kDefaultPrizeTable, 10, 5000);
    EXPECT_EQ(result.draws, 4);
    EXPECT_EQ(result.wins, (std::array<std::int64_t, kSlotCount>{0, 0, 2, 0, 0, 0, 0, 2}));
    EXPECT_EQ(result.startTable, (PrizeTable{0, 0, 2, 0, 0, 0, 0, 2}));
    const std::string table = formatSimulation(result);
    EXPECT_NE(table.find("抽到第 4 次后已没有奖品可抽（要求 10 次）。"), std::string::npos)
        << table;
    EXPECT_NE(table.find(" 50.00%"), std::string::npos) << table;
}

TEST(Simulation, ProbabilityModeFollowsTheWeightsWithDistinctSeeds) {
    MemoryDrawRecords records(DrawMode::Probability, Numbers{}, Numbers{});
    // Weights 1 and 3 give expected shares of 1/4 and 3/4; the 0.02 tolerance over 20000 draws
    // leaves room for sampling spread.
    const SimulationResult result =
        simulateDraws(records, PrizeTable{1, 0, 0, 0, 0, 0, 0, 3}, 20000, 123456);
    EXPECT_EQ(result.draws, 20000);
    EXPECT_NEAR(static_cast<double>(result.wins[0]) / 20000, 0.25, 0.02);
    EXPECT_NEAR(static_cast<double>(result.wins[7]) / 20000, 0.75, 0.02);
    EXPECT_EQ(result.wins[0] + result.wins[7], 20000);
    EXPECT_EQ(result.firstSeed, 123456u);
    // The last seed must lie at least 20000 × 3000 past the first, so on average the seed moves on
    // by 3000 or more per draw.
    EXPECT_GT(result.lastSeed - result.firstSeed, 20000u * 3000u - 1);
    // The records' own drawn count for slot 8 must equal the simulated wins, so each simulated win
    // is stored in the records.
    EXPECT_EQ(records.drawnCounts()[7], static_cast<double>(result.wins[7]));
}

}  // namespace
}  // namespace rotafor::draw
