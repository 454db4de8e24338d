#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>

#include "draw/ring_geometry.h"
#include "framework/picture/picture_source.h"

namespace rotafor {
class PictureBox;
class ShapeBox;
class TransparentLabel;

// The wheel's widgets: the container clipped to a circle, its background picture, the eight
// prize pictures and the two centre labels.
struct WheelWidgets {
    ShapeBox* container = nullptr;
    PictureBox* background = nullptr;
    TransparentLabel* startLabel = nullptr;
    TransparentLabel* stopLabel = nullptr;
    std::array<PictureBox*, draw::kSlotCount> prizeSlots{};
};

draw::WheelLayout readWheelLayout(const WheelWidgets& wheel);
void applyWheelLayout(const WheelWidgets& wheel, const draw::WheelLayout& layout);

// One enlargement of the wheel as it stands. False when the wheel is already as large as it
// may get.
bool enlargeWheel(const WheelWidgets& wheel);

// `count` enlargements (none for 0 or less). Returns how many were made.
int enlargeWheel(const WheelWidgets& wheel, std::int64_t count);

// Clips the container to its rounded outline (a circle for the square wheel).
void roundWheel(const WheelWidgets& wheel, int corner = 1000);

// The reset layout, `steps` enlargements and the rounding.
void resetWheel(const WheelWidgets& wheel, std::int64_t steps);

// The built-in picture of wheel style 1..5.
QByteArray wheelStylePicture(int style);
// The same picture, read only when it is decoded.
PictureSource wheelStyleSource(int style);

}  // namespace rotafor
