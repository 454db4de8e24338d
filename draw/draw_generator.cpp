#include "draw/draw_generator.h"

#include <chrono>

namespace rotafor::draw {

std::uint32_t SteadyMillisecondClock::now() {
    const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::int64_t DrawGenerator::next(std::int64_t lo, std::int64_t hi) {
    const std::uint32_t advanced = static_cast<std::uint32_t>(state_) * 214013u + 2531011u;
    state_ = static_cast<std::int32_t>(advanced);
    // Both operands carry the same sign bit, so x is never negative.
    const std::int64_t x = state_ ^ (state_ >> 15);
    if (hi < lo) {
        return lo;
    }
    return lo + x % (hi - lo + 1);
}

}  // namespace rotafor::draw
