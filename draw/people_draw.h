#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

// Drawing people: a round picks its winners among the eligible people of the roster, without
// replacement and each with the same chance, from a generator whose 32-bit seed is kept (in
// the round's log lines), so that anyone holding the roster, the earlier winners and the seed
// draws the same winners again.
//
// The generator is std::mt19937_64 seeded with the kept value: its output is fixed by the C++
// standard, the same with every standard library. A number below a bound is made by the
// rejection rule of boundedIndex below, never by std::uniform_int_distribution, whose algorithm
// differs between standard libraries.
namespace rotafor::draw {

// A number in 0 .. bound - 1, each equally likely, from a generator of 64-bit numbers: numbers
// below 2^64 mod bound are thrown away and the next one is taken; the first one kept, modulo
// bound, is the result. The numbers kept, 2^64 - (2^64 mod bound) of them, are a whole multiple
// of bound, so every result stands for as many of them as any other. A bound of 0 gives 0.
template <typename Engine>
std::uint64_t boundedIndex(Engine& engine, std::uint64_t bound) {
    static_assert(Engine::min() == 0 && Engine::max() == std::numeric_limits<std::uint64_t>::max());
    if (bound == 0) {
        return 0;
    }
    const std::uint64_t thrownAway = (0 - bound) % bound;  // 2^64 mod bound
    for (;;) {
        const std::uint64_t number = engine();
        if (number >= thrownAway) {
            return number % bound;
        }
    }
}

// Who stands where in the draw of one prize, by roster position.
struct PersonStanding {
    bool won = false;        // holds a win of some prize that was not taken back
    bool forfeited = false;  // gave this prize up (弃奖): never drawn for it again
};

// The roster positions that may win the prize, ascending: everyone who has not forfeited it
// and is not `seated` in the round under way, and who has not won yet unless the prize may go
// to earlier winners (可重复中奖).
std::vector<std::size_t> eligiblePeople(const std::vector<PersonStanding>& standing,
                                        bool repeatWins,
                                        const std::vector<std::size_t>& seated = {});

// `seats` people of `eligible` (fewer when there are fewer), in the order drawn: seat i takes
// the one at position i + boundedIndex(n - i) of the list, which then swaps places with the one
// at position i (a Fisher-Yates shuffle stopped after `seats` steps).
std::vector<std::size_t> drawSeats(std::vector<std::size_t> eligible, std::size_t seats,
                                   std::uint32_t seed);

struct PeopleRound {
    std::uint32_t seed = 0;
    std::size_t wanted = 0;            // min(round size, prize left)
    std::vector<std::size_t> winners;  // roster positions, in the order drawn
    bool filled() const { return winners.size() == wanted; }
};

// A round of a prize with `left` still to give and a round size of `roundSize`.
PeopleRound drawRound(const std::vector<PersonStanding>& standing, bool repeatWins,
                      std::size_t roundSize, std::size_t left, std::uint32_t seed);

// The seat of an absent winner, drawn alone: one of the eligible people who is not one of the
// round's `seated` winners; nothing (npos) when nobody is left.
std::size_t redrawSeat(const std::vector<PersonStanding>& standing, bool repeatWins,
                       const std::vector<std::size_t>& seated, std::uint32_t seed);

// What the stage tells when a round could not be filled: "本轮应抽 10 人，只有 7 人可抽".
std::string unfilledRoundText(const PeopleRound& round);

}  // namespace rotafor::draw
