/*
 * Clamps a wanted position so that a movable component keeps a grip of itself on the area, after
 * cutting every input to kCoordinateLimit so that the sums stay within int.
 */
#include "draw/reachable_place.h"

#include <algorithm>

namespace rotafor::draw {
namespace {

int reachableCoordinate(int wanted, int extent, int areaExtent, int grip) {
    const int shown = std::min(grip, extent);
    // Example: extent 200, grip 40 and area 1000 give the range -160 .. 960; any further out and
    // fewer than 40 pixels would show.
    const int lowest = shown - extent;
    const int highest = areaExtent - shown;
    if (highest < lowest) {
        return 0;
    }
    return std::clamp(wanted, lowest, highest);
}

}  // namespace

int boundedCoordinate(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, -std::int64_t{kCoordinateLimit}, kCoordinateLimit));
}

int boundedExtent(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, kCoordinateLimit));
}

Point reachablePlace(Point wanted, Size size, Size area, int grip) {
    const int width = boundedExtent(size.width);
    const int height = boundedExtent(size.height);
    const int areaWidth = boundedExtent(area.width);
    const int areaHeight = boundedExtent(area.height);
    const int boundedGrip = boundedExtent(grip);
    return {reachableCoordinate(boundedCoordinate(wanted.x), width, areaWidth, boundedGrip),
            reachableCoordinate(boundedCoordinate(wanted.y), height, areaHeight, boundedGrip)};
}

}  // namespace rotafor::draw
