/*
 * Checks that DrawGenerator steps a 32-bit linear congruential state, seeded from a clock or
 * directly, and folds each new state into a number in [lo, hi]. The state reads back as a signed
 * 32-bit value, and ranges may be wider than that type.
 */
#include "draw/draw_generator.h"

#include <gtest/gtest.h>

#include "draw/fixed_clock.h"
#include "support/case_name.h"

namespace rotafor::draw {
namespace {

struct GeneratorCase {
    std::uint32_t seed;
    std::int64_t lo;
    std::int64_t hi;
    // Expected state after one step, seen as signed: seed 10100 wraps to -2130904985.
    std::int32_t state;
    std::int64_t result;
};

class GeneratorValues : public ::testing::TestWithParam<GeneratorCase> {};

// Expected values worked out from the formula by hand (state * 214013 + 2531011 mod 2^32,
// x = state ^ (state >> 15), lo + x mod (hi - lo + 1)).
TEST_P(GeneratorValues, FollowsTheFormula) {
    testing::FixedClock clock;
    clock.value = GetParam().seed;
    DrawGenerator generator(clock);
    generator.seedFromClock();
    EXPECT_EQ(generator.next(GetParam().lo, GetParam().hi), GetParam().result);
    EXPECT_EQ(generator.state(), GetParam().state);
}

// Seed 0 worked through: the state becomes 2531011, 2531011 >> 15 is 77, the XOR gives 2530958,
// and 2530958 mod 10 is 8, so the result is 1 + 8 = 9.
INSTANTIATE_TEST_SUITE_P(
    Seeds, GeneratorValues,
    ::testing::Values(GeneratorCase{0, 1, 10, 2531011, 9},
                      GeneratorCase{10100, 1, 6, -2130904985, 1},  // the state turns negative
                      GeneratorCase{10100, 100000, 130000, -2130904985, 125913},
                      GeneratorCase{4294967295u, 1, 8, 2316998, 1},
                      GeneratorCase{123456789, 100000, 130000, -1278489724, 127724},
                      GeneratorCase{2147483648u, 1, 2147483653, -2144952637, 2144968335}),
    [](const auto& row) {
        // Seed 10100 appears twice, so the row index keeps the case names apart.
        return ::rotafor::testing::caseName(row.index, "seed" + std::to_string(row.param.seed));
    });

TEST(DrawGenerator, ConsecutiveNumbersContinueFromTheState) {
    testing::FixedClock clock;
    DrawGenerator generator(clock);
    generator.seed(0);
    generator.next(1, 10);
    EXPECT_EQ(generator.state(), 2531011);
    generator.next(1, 10);
    // Multiplies in unsigned arithmetic so the step wraps modulo 2^32 before the cast to the
    // signed state.
    EXPECT_EQ(generator.state(), static_cast<std::int32_t>(2531011u * 214013u + 2531011u));
}

TEST(DrawGenerator, StaysWithinItsRangeForEverySeed) {
    testing::FixedClock clock;
    DrawGenerator generator(clock);
    for (std::uint32_t seed = 0; seed < 200000; seed += 7) {
        for (const auto& [lo, hi] :
             {std::pair<std::int64_t, std::int64_t>{5, 5}, {1, 6}, {100000, 130000}, {-3, 3}}) {
            // Reseeds before each range so every range starts from the same state; the
            // multiplication spreads the small loop seeds over the 32-bit range.
            generator.seed(seed * 2654435761u);
            const auto value = generator.next(lo, hi);
            ASSERT_GE(value, lo);
            ASSERT_LE(value, hi);
        }
    }
}

TEST(DrawGenerator, ReversedRangeGivesItsLowEnd) {
    testing::FixedClock clock;
    DrawGenerator generator(clock);
    // With hi below lo the generator returns lo, here without any seed set.
    EXPECT_EQ(generator.next(9, 3), 9);
}

}  // namespace
}  // namespace rotafor::draw
