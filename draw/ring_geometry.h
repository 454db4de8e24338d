#pragma once

#include <array>
#include <cstdint>

#include "draw/draw_records.h"

namespace rotafor::draw {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Everything of the wheel that its size steps change. Positions of the labels and slots are
// inside the wheel background, which sits at 0,0 of the container.
struct WheelLayout {
    Size container;
    Size background;
    Rect startLabel;
    Rect stopLabel;
    int startFontSize = 0;
    int stopFontSize = 0;
    std::array<Rect, kSlotCount> prizeSlots{};
    friend bool operator==(const WheelLayout&, const WheelLayout&) = default;
};

// The ring's fixed places, clockwise from the top: left, top of slots 1..8.
inline constexpr std::array<std::array<int, 2>, kSlotCount> kRingPositions = {
    {{104, 55}, {206, 43}, {265, 137}, {276, 214}, {206, 293}, {105, 303}, {45, 211}, {31, 138}}};

// The wheel as the stage is designed (centre labels at top 145).
WheelLayout designedWheelLayout();
// The wheel after a layout reset (centre labels at top 147).
WheelLayout resetWheelLayout();

// The largest container a size step may produce: a 4K UHD screen's height. Without a bound a
// stored step count such as 100 would push coordinates past any screen and, a few hundred
// steps later, past int.
inline constexpr int kMaxWheelSize = 2160;

// Enlarges the layout once by the single-precision factor 1.1, every value truncated, in the
// fixed order. Returns false, and leaves the layout as it is, when the container would grow
// beyond kMaxWheelSize.
bool sizeStep(WheelLayout& layout);

// Runs `count` size steps (none for 0 or less), stopping at the bound. Returns the steps taken.
int applySizeSteps(WheelLayout& layout, std::int64_t count);

// A rounded-rectangle region from 0,0 to right,bottom (exclusive) with corner ellipses of the
// given size. Corners as large as the box make it the inscribed ellipse.
struct RoundRegion {
    int right = 0;
    int bottom = 0;
    int cornerWidth = 0;
    int cornerHeight = 0;
    bool isEllipse() const { return cornerWidth >= right && cornerHeight >= bottom; }
    friend bool operator==(const RoundRegion&, const RoundRegion&) = default;
};

// The outline that clips the wheel container of the given size.
RoundRegion wheelRounding(int width, int height, int corner);

}  // namespace rotafor::draw
