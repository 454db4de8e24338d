/*
 * Checks that CandidateList gives one position per unit of each of the eight table entries, so
 * slot k appears as often as its entry says. slotAt maps 1-based positions back to slots, and
 * sizes are 64-bit so totals past the 32-bit range still work.
 */
#include "draw/candidate_list.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace rotafor::draw {
namespace {

// Asks slotAt for every position from 1 to size, so it only suits small lists.
std::vector<int> expand(const CandidateList& list) {
    std::vector<int> slots;
    for (std::int64_t k = 1; k <= list.size(); ++k) {
        slots.push_back(list.slotAt(k));
    }
    return slots;
}

TEST(CandidateList, RepeatsEachSlotByItsTableEntry) {
    const CandidateList list(PrizeTable{1, 2, 0, 0, 0, 0, 0, 3});
    EXPECT_EQ(list.size(), 6);
    EXPECT_EQ(expand(list), (std::vector<int>{1, 2, 2, 8, 8, 8}));
    // Positions start at 1; position 0 and size + 1 both give 0.
    EXPECT_EQ(list.slotAt(0), 0);
    EXPECT_EQ(list.slotAt(7), 0);
}

TEST(CandidateList, NegativeEntriesAddNothing) {
    const CandidateList list(PrizeTable{-5, 0, 2, -1, 1, 0, 0, 0});
    EXPECT_EQ(expand(list), (std::vector<int>{3, 3, 5}));
    EXPECT_TRUE(CandidateList(PrizeTable{0, -1, 0, 0, 0, 0, 0, -9}).empty());
}

TEST(CandidateList, HugeStocksCostNothingAndMapPositionsLikeTheFullList) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    const CandidateList list(PrizeTable{2000000000, 2000000000, 0, 0, 0, 0, 0, 2000000000});
    EXPECT_EQ(list.size(), 6000000000);
    EXPECT_EQ(list.slotAt(1), 1);
    // With entries of 2e9, positions up to 2000000000 are slot 1, the next 2e9 are slot 2, and
    // 4000000001 starts slot 8.
    EXPECT_EQ(list.slotAt(2000000000), 1);
    EXPECT_EQ(list.slotAt(2000000001), 2);
    EXPECT_EQ(list.slotAt(4000000001), 8);
    EXPECT_EQ(list.slotAt(6000000000), 8);

    const CandidateList full(PrizeTable{kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax});
    EXPECT_EQ(full.size(), 8 * kMax);
    EXPECT_EQ(full.slotAt(8 * kMax), 8);
}

}  // namespace
}  // namespace rotafor::draw
