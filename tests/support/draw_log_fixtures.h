#pragma once

#include <string>

#include "records/draw_log.h"

// What the tests of the draw log share: a wall clock that stands still, and the bytes a
// new log starts with.
namespace rotafor::testing {

class FixedWallClock final : public drawlog::WallClock {
public:
    FixedWallClock() = default;
    explicit FixedWallClock(const drawlog::LocalTime& at) : time(at) {}
    drawlog::LocalTime now() override { return time; }
    drawlog::LocalTime time{2026, 5, 1, 14, 3, 9, 480};
};

inline const std::string kBom = "\xEF\xBB\xBF";
inline const std::string kHeaderLine = std::string(drawlog::kHeader) + "\r\n";

}  // namespace rotafor::testing
