#pragma once

#include <cstdint>

namespace rotafor::draw {

// A millisecond tick count (wraps after about 49.7 days). Tests and simulations replace it.
class MillisecondClock {
public:
    virtual ~MillisecondClock() = default;
    virtual std::uint32_t now() = 0;
};

// Milliseconds of the monotonic clock.
class SteadyMillisecondClock final : public MillisecondClock {
public:
    std::uint32_t now() override;
};

// The draw's own linear congruential generator. Every draw seeds it from the clock right
// before it takes its single number.
class DrawGenerator {
public:
    explicit DrawGenerator(MillisecondClock& clock) : clock_(clock) {}

    // Returns the value it seeded with, so that a draw can be replayed.
    std::uint32_t seedFromClock() {
        const std::uint32_t value = clock_.now();
        seed(value);
        return value;
    }
    void seed(std::uint32_t value) { state_ = static_cast<std::int32_t>(value); }

    // A number in lo..hi, both included; lo when hi < lo. Only lo + 0 .. lo + 2^31 - 1 can
    // come out, since the mixed state x never exceeds 2^31 - 1.
    std::int64_t next(std::int64_t lo, std::int64_t hi);

    std::int32_t state() const { return state_; }

private:
    MillisecondClock& clock_;
    std::int32_t state_ = 0;
};

}  // namespace rotafor::draw
