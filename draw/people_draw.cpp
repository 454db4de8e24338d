/*
 * Draws prize winners reproducibly. eligiblePeople filters roster positions, drawSeats shuffles a
 * prefix of that list with a generator seeded from the kept seed, and drawRound and redrawSeat
 * combine the two.
 */
#include "draw/people_draw.h"

#include <algorithm>
#include <utility>

namespace rotafor::draw {

std::vector<std::size_t> eligiblePeople(const std::vector<PersonStanding>& standing,
                                        bool repeatWins, const std::vector<std::size_t>& seated) {
    std::vector<bool> taken(standing.size(), false);
    for (const std::size_t position : seated) {
        // Seated positions past the end of the roster are ignored.
        if (position < taken.size()) {
            taken[position] = true;
        }
    }
    std::vector<std::size_t> eligible;
    eligible.reserve(standing.size());
    for (std::size_t i = 0; i < standing.size(); ++i) {
        if (!standing[i].forfeited && !taken[i] && (repeatWins || !standing[i].won)) {
            eligible.push_back(i);
        }
    }
    return eligible;
}

std::vector<std::size_t> drawSeats(std::vector<std::size_t> eligible, std::size_t seats,
                                   std::uint32_t seed) {
    std::mt19937_64 engine(seed);
    const std::size_t count = std::min(seats, eligible.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Example with five eligible people and two seats: step 0 swaps position 0 with one of
        // positions 0 to 4, then step 1 swaps position 1 with one of positions 1 to 4.
        const std::size_t j =
            i + static_cast<std::size_t>(boundedIndex(engine, eligible.size() - i));
        std::swap(eligible[i], eligible[j]);
    }
    // Only the drawn prefix is kept.
    eligible.resize(count);
    return eligible;
}

PeopleRound drawRound(const std::vector<PersonStanding>& standing, bool repeatWins,
                      std::size_t roundSize, std::size_t left, std::uint32_t seed) {
    PeopleRound round;
    round.seed = seed;
    // A round never asks for more than the prize has left, even when the round size is larger.
    round.wanted = std::min(roundSize, left);
    round.winners = drawSeats(eligiblePeople(standing, repeatWins), round.wanted, seed);
    return round;
}

std::size_t redrawSeat(const std::vector<PersonStanding>& standing, bool repeatWins,
                       const std::vector<std::size_t>& seated, std::uint32_t seed) {
    const auto seat = drawSeats(eligiblePeople(standing, repeatWins, seated), 1, seed);
    // With no one eligible, the result is the largest size_t value.
    return seat.empty() ? static_cast<std::size_t>(-1) : seat.front();
}

std::string unfilledRoundText(const PeopleRound& round) {
    return "本轮应抽 " + std::to_string(round.wanted) + " 人，只有 " +
           std::to_string(round.winners.size()) + " 人可抽";
}

}  // namespace rotafor::draw
