#pragma once

#include "draw/draw_generator.h"

namespace rotafor::testing {

// A clock that says whatever the test sets.
class FixedClock final : public draw::MillisecondClock {
public:
    std::uint32_t now() override { return value; }
    std::uint32_t value = 0;
};

}  // namespace rotafor::testing
