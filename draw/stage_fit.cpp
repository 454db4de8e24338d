#include "draw/stage_fit.h"

#include <algorithm>

namespace rotafor::draw {
namespace {

constexpr Size kDesignedWinner{200, 160};

// The winner picture beside a wheel of `wheelSize`: half as wide, as tall as its
// proportions say, never taller than the wheel.
Size winnerFor(int wheelSize, Size current) {
    const Size shape = current.width > 0 && current.height > 0 ? current : kDesignedWinner;
    Size winner{wheelSize / 2, static_cast<int>(static_cast<std::int64_t>(wheelSize / 2) *
                                                shape.height / shape.width)};
    if (winner.height > wheelSize) {
        winner = {
            static_cast<int>(static_cast<std::int64_t>(wheelSize) * shape.width / shape.height),
            wheelSize};
    }
    return winner;
}

bool fits(const StageFitInput& input, int top, int wheelSize) {
    const Size winner = winnerFor(wheelSize, input.winner);
    // The wheel is centred, so the winner's side needs its width and the gap on both sides.
    const int width = wheelSize + 2 * (kFitGap + winner.width) + 2 * kFitMargin;
    const int height = top + wheelSize + kFitMargin;
    return width <= input.stage.width && height <= input.stage.height;
}

}  // namespace

StageFit fitStage(const StageFitInput& input) {
    StageFit fit;
    const int width = input.stage.width;
    fit.mainTitle = {0, kFitMargin, width, input.mainTitleHeight};
    fit.subtitle = {0, kFitMargin + input.mainTitleHeight, width, input.subtitleHeight};
    const int titlesBottom = fit.subtitle.top + fit.subtitle.height;

    WheelLayout layout = resetWheelLayout();
    while (true) {
        WheelLayout larger = layout;
        if (!sizeStep(larger) || !fits(input, titlesBottom, larger.container.width)) {
            break;
        }
        layout = larger;
        ++fit.sizeSteps;
    }

    const int wheelSize = layout.container.width;
    const int room = std::max(0, input.stage.height - titlesBottom - wheelSize);
    fit.wheel = {(width - wheelSize) / 2, titlesBottom + room / 2, wheelSize,
                 layout.container.height};
    const Size winner = winnerFor(wheelSize, input.winner);
    fit.winner = {fit.wheel.left + wheelSize + kFitGap,
                  fit.wheel.top + (wheelSize - winner.height) / 2, winner.width, winner.height};
    return fit;
}

}  // namespace rotafor::draw
