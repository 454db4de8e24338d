#pragma once

#include <cstdint>

#include "draw/ring_geometry.h"

namespace rotafor::draw {

// How much of a movable stage component must stay on the stage to be grabbed again.
inline constexpr int kGrip = 40;

// Stored positions and sizes are cut to this range before any arithmetic, so that sums of a
// position and a size never leave an int, whatever a settings file holds.
inline constexpr int kCoordinateLimit = 1'000'000;

int boundedCoordinate(std::int64_t value);
int boundedExtent(std::int64_t value);  // 0 .. kCoordinateLimit

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The place nearest to `wanted` at which a component of `size` shows at least a grip (or all
// of itself, where it is smaller than a grip) on an area of `area` at 0,0. An area too small
// for that puts the component at its left or top edge.
Point reachablePlace(Point wanted, Size size, Size area, int grip = kGrip);

}  // namespace rotafor::draw
