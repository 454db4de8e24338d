#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "draw/candidate_list.h"
#include "draw/draw_records.h"

namespace rotafor::draw {

struct SimulationResult {
    DrawMode mode = DrawMode::Quantity;
    PrizeTable startTable{};  // remaining stocks or weights before the first draw
    std::int64_t requestedDraws = 0;
    std::int64_t draws = 0;  // fewer than requested when the stock ran out
    std::array<std::int64_t, kSlotCount> wins{};
    std::uint32_t firstSeed = 0;
    std::uint32_t lastSeed = 0;
};

// Runs `draws` whole draws on `records` (a copy in memory: nothing is written anywhere), the
// probability mode with `weights`. The generator is seeded from the millisecond clock before
// every number, so a simulated clock starting at `startClock` moves on between draws by a few
// seconds each, as an operator's draws would.
SimulationResult simulateDraws(DrawRecords& records, const PrizeTable& weights, std::int64_t draws,
                               std::uint32_t startClock);

// The operator's table: wins per slot with their share and the expected share.
std::string formatSimulation(const SimulationResult& result);

}  // namespace rotafor::draw
