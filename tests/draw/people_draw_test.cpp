/*
 * Tests the people draw. boundedIndex turns 64-bit engine output into an index below a bound, and
 * drawSeats picks ordered, distinct seats from a seed. eligiblePeople filters by win and forfeit
 * standing, drawRound sizes a round by what is left, and redrawSeat refills one seat. Seeded calls
 * must repeat exactly, so a kept seed replays a draw. The statistical check allows a five-sigma
 * margin.
 */
#include "draw/people_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace rotafor::draw {
namespace {

// Gives the numbers it was given, in turn.
class ScriptedEngine {
public:
    using result_type = std::uint64_t;
    // Acts as a uniform bit engine over the full 64-bit range. at() throws std::out_of_range if
    // the code asks for more numbers than were scripted. used() tells how many were taken.
    explicit ScriptedEngine(std::vector<std::uint64_t> numbers) : numbers_(std::move(numbers)) {}
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type{0}; }
    result_type operator()() { return numbers_.at(used_++); }
    std::size_t used() const { return used_; }

private:
    std::vector<std::uint64_t> numbers_;
    std::size_t used_ = 0;
};

// A number below 2^64 mod bound is rejected and the next one is tried; a kept number is reduced
// mod bound. Bound 1 and bound 2^32 divide 2^64, so they reject nothing, and the second keeps the
// low 32 bits. Bound 0 returns 0 without calling the engine.
TEST(PeopleDrawTest, boundedIndexThrowsAwayTheRemainderOfTwoToThe64) {
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    struct Case {
        std::uint64_t bound;
        std::vector<std::uint64_t> numbers;
        std::uint64_t expected;
        std::size_t used;
    };
    const std::vector<Case> cases = {
        {3, {0, 5}, 2, 2},  // 2^64 mod 3 = 1: 0 is thrown away
        {3, {1}, 1, 1},
        {3, {~std::uint64_t{0}}, 0, 1},
        {kHalf + 1, {kHalf - 2, kHalf + 1}, 0, 2},  // 2^64 mod bound = 2^63 - 1
        {kHalf + 1, {kHalf - 1}, kHalf - 1, 1},
        {1, {0}, 0, 1},
        {std::uint64_t{1} << 32, {0x123456789ABCDEF0}, 0x9ABCDEF0, 1},
        {0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        ScriptedEngine engine(c.numbers);
        EXPECT_EQ(boundedIndex(engine, c.bound), c.expected) << c.bound;
        EXPECT_EQ(engine.used(), c.used) << c.bound;
    }
}

// The default-seeded mt19937_64 must give 9981545732273789042 as its 10000th output, which pins
// the engine. The expected seats then pin drawSeats's own mapping from seed to seats.
TEST(PeopleDrawTest, generatorAndRoundsAreThoseOfEveryStandardLibrary) {
    std::mt19937_64 standard;  // the standard fixes its 10000th number
    standard.discard(9999);
    EXPECT_EQ(standard(), 9981545732273789042u);
    // A round of 10 out of 20,000 with a kept seed: a log written today must replay the same
    // on every later version.
    std::vector<std::size_t> everyone(20'000);
    std::iota(everyone.begin(), everyone.end(), 0);
    EXPECT_EQ(drawSeats(everyone, 10, 20261213u),
              (std::vector<std::size_t>{14529, 2004, 17352, 16292, 12777, 14239, 16179, 5349, 4564,
                                        2386}));
}

// With 7 people, p = 1/7, so each person expects 10,000 hits per seat over 70,000 seeds. The
// margin is 5 × sqrt(70000 × 1/7 × 6/7) ≈ 463. counts is indexed by person number, so it needs 18
// columns.
TEST(PeopleDrawTest, everyEligiblePersonHasTheSameChanceAtEverySeat) {
    const std::vector<std::size_t> eligible = {2, 3, 5, 7, 11, 13, 17};
    constexpr int kRounds = 70'000;
    constexpr std::size_t kSeats = 3;
    std::vector<std::vector<int>> counts(kSeats, std::vector<int>(18, 0));
    for (int seed = 0; seed < kRounds; ++seed) {
        const auto seats = drawSeats(eligible, kSeats, static_cast<std::uint32_t>(seed));
        ASSERT_EQ(seats.size(), kSeats);
        ASSERT_EQ(std::set<std::size_t>(seats.begin(), seats.end()).size(), kSeats);
        for (std::size_t s = 0; s < kSeats; ++s) {
            ++counts[s][seats[s]];
        }
    }
    const double p = 1.0 / static_cast<double>(eligible.size());
    const double mean = kRounds * p;
    const double spread = 5 * std::sqrt(kRounds * p * (1 - p));
    for (std::size_t s = 0; s < kSeats; ++s) {
        for (const std::size_t person : eligible) {
            EXPECT_NEAR(counts[s][person], mean, spread) << "seat " << s << " person " << person;
        }
    }
}

TEST(PeopleDrawTest, whoIsEligible) {
    // 0 free, 1 won, 2 forfeited this prize, 3 won and forfeited, 4 free, 5 won
    const std::vector<PersonStanding> standing = {{false, false}, {true, false},  {false, true},
                                                  {true, true},   {false, false}, {true, false}};
    // With false, only people who neither won nor forfeited remain (0 and 4). With true, past
    // winners come back but forfeits stay out.
    EXPECT_EQ(eligiblePeople(standing, false), (std::vector<std::size_t>{0, 4}));
    EXPECT_EQ(eligiblePeople(standing, true), (std::vector<std::size_t>{0, 1, 4, 5}));
    // The third argument removes the listed people; 99 is past the end and removes nothing.
    EXPECT_EQ(eligiblePeople(standing, true, {1, 4, 99}), (std::vector<std::size_t>{0, 5}));
}

// Person 1 has won and person 6 has forfeited, so 6 of the 8 are eligible. wanted is the smaller
// of round size and what is left. With 10 wanted from 50 left, only 6 are drawn, so filled() is
// false and the short-round text appears. With 0 left the round is empty.
TEST(PeopleDrawTest, roundsDrawWhatIsLeftAndSaySoWhenShort) {
    std::vector<PersonStanding> standing(8);
    standing[1].won = true;
    standing[6].forfeited = true;
    struct Case {
        std::size_t roundSize, left, wanted, drawn;
    };
    for (const Case c :
         {Case{3, 10, 3, 3}, Case{5, 2, 2, 2}, Case{10, 50, 10, 6}, Case{4, 0, 0, 0}}) {
        for (std::uint32_t seed : {0u, 1u, 4'000'000'000u}) {
            const PeopleRound round = drawRound(standing, false, c.roundSize, c.left, seed);
            EXPECT_EQ(round.wanted, c.wanted);
            ASSERT_EQ(round.winners.size(), c.drawn);
            EXPECT_EQ(round.filled(), c.wanted == c.drawn);
            std::set<std::size_t> distinct(round.winners.begin(), round.winners.end());
            EXPECT_EQ(distinct.size(), c.drawn);
            EXPECT_FALSE(distinct.contains(1));
            EXPECT_FALSE(distinct.contains(6));
            EXPECT_EQ(round.winners, drawRound(standing, false, c.roundSize, c.left, seed).winners);
        }
    }
    const PeopleRound shortRound = drawRound(standing, false, 10, 50, 7);
    EXPECT_EQ(unfilledRoundText(shortRound), "本轮应抽 10 人，只有 6 人可抽");
}

// Asking for 3 seats must give the first 3 of the 10 seats drawn with the same seed, so earlier
// seats never depend on how many follow.
TEST(PeopleDrawTest, firstSeatsDoNotDependOnTheSeatsAfterThem) {
    std::vector<std::size_t> everyone(500);
    std::iota(everyone.begin(), everyone.end(), 0);
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        const auto ten = drawSeats(everyone, 10, seed);
        EXPECT_EQ(drawSeats(everyone, 3, seed),
                  std::vector<std::size_t>(ten.begin(), ten.begin() + 3));
    }
}

// Person 1 is seated, 0 has won and 3 has forfeited. With true a redraw may pick 0, 2 or 4; with
// false it may pick only 2 or 4.
TEST(PeopleDrawTest, anAbsentWinnersSeatIsRedrawnAlone) {
    std::vector<PersonStanding> standing(5);
    standing[0].won = true;
    standing[3].forfeited = true;  // the absent winner of this prize
    const std::vector<std::size_t> seated = {1};
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        const std::size_t seat = redrawSeat(standing, true, seated, seed);
        EXPECT_TRUE(seat == 0 || seat == 2 || seat == 4) << seat;
        const std::size_t once = redrawSeat(standing, false, seated, seed);
        EXPECT_TRUE(once == 2 || once == 4) << once;
    }
    // When 1, 2 and 4 are all seated nobody is left, and size_t(-1) is returned.
    EXPECT_EQ(redrawSeat(standing, false, {1, 2, 4}, 9), static_cast<std::size_t>(-1));
}

}  // namespace
}  // namespace rotafor::draw
