#pragma once

#include <cstdint>

#include "draw/ring_geometry.h"

namespace rotafor::draw {

// What the fit starts from: the stage's size, the heights of the two title labels and the
// winner picture's size now (its proportions are kept).
struct StageFitInput {
    Size stage;
    int mainTitleHeight = 0;
    int subtitleHeight = 0;
    Size winner;
};

// Where everything goes: the titles across the top, one above the other; below them the
// wheel, centred, as large as whole size steps allow; the winner picture to its right, half
// the wheel's width, vertically centred on it.
struct StageFit {
    int sizeSteps = 0;
    Rect wheel;
    Rect mainTitle;
    Rect subtitle;
    Rect winner;
};

inline constexpr int kFitMargin = 10;
inline constexpr int kFitGap = 20;

StageFit fitStage(const StageFitInput& input);

}  // namespace rotafor::draw
