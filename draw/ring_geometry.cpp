/*
 * Builds the wheel's layouts and grows them. Both starting layouts are a 400-pixel square with the
 * centre labels and the slots at kRingPositions, and differ only in the labels' top. Each size
 * step multiplies every size, position and font size by 1.1 until the container would pass
 * kMaxWheelSize.
 */
#include "draw/ring_geometry.h"

#include <cmath>

namespace rotafor::draw {
namespace {

constexpr int kWheelSize = 400;
constexpr Size kSlotSize{88, 52};
constexpr Size kLabelSize{96, 112};
constexpr int kLabelLeft = 152;
constexpr int kDesignedLabelTop = 145;
constexpr int kResetLabelTop = 147;
constexpr int kLabelFontSize = 28;
constexpr float kStepFactor = 1.1f;

WheelLayout layoutWithLabelTop(int labelTop) {
    WheelLayout layout;
    layout.container = {kWheelSize, kWheelSize};
    layout.background = {kWheelSize, kWheelSize};
    layout.startLabel = {kLabelLeft, labelTop, kLabelSize.width, kLabelSize.height};
    layout.stopLabel = layout.startLabel;
    layout.startFontSize = kLabelFontSize;
    layout.stopFontSize = kLabelFontSize;
    for (size_t i = 0; i < layout.prizeSlots.size(); ++i) {
        layout.prizeSlots[i] = {kRingPositions[i][0], kRingPositions[i][1], kSlotSize.width,
                                kSlotSize.height};
    }
    return layout;
}

void scale(int& value) {
    // 1.1f widened to double is slightly above 1.1, and each product is truncated: 400 gives 440,
    // then 484, 532, 585, so sizes fall below exact powers of 1.1.
    value = static_cast<int>(std::trunc(static_cast<double>(value) * double{kStepFactor}));
}

}  // namespace

WheelLayout designedWheelLayout() {
    return layoutWithLabelTop(kDesignedLabelTop);
}

WheelLayout resetWheelLayout() {
    return layoutWithLabelTop(kResetLabelTop);
}

bool sizeStep(WheelLayout& layout) {
    int grownWidth = layout.container.width;
    int grownHeight = layout.container.height;
    // Tried on copies first, so a refused step leaves the layout untouched; from 400 the container
    // takes 17 steps to 2006, and the next, 2206, is refused.
    scale(grownWidth);
    scale(grownHeight);
    if (grownWidth > kMaxWheelSize || grownHeight > kMaxWheelSize) {
        return false;
    }
    scale(layout.container.width);
    scale(layout.container.height);
    scale(layout.background.width);
    scale(layout.background.height);
    for (Rect* label : {&layout.startLabel, &layout.stopLabel}) {
        scale(label->width);
        scale(label->height);
        scale(label->left);
        scale(label->top);
    }
    scale(layout.startFontSize);
    scale(layout.stopFontSize);
    for (Rect& slot : layout.prizeSlots) {
        scale(slot.width);
        scale(slot.height);
    }
    for (Rect& slot : layout.prizeSlots) {
        scale(slot.left);
        scale(slot.top);
    }
    return true;
}

int applySizeSteps(WheelLayout& layout, std::int64_t count) {
    int taken = 0;
    // A refused step leaves the layout unchanged and would be refused again, so stopping there
    // loses nothing.
    while (taken < count && sizeStep(layout)) {
        ++taken;
    }
    return taken;
}

RoundRegion wheelRounding(int width, int height, int corner) {
    return {width + 1, height + 1, corner, corner};
}

}  // namespace rotafor::draw
