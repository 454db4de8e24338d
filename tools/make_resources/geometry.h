#pragma once

#include <array>

#include <QPainterPath>
#include <QPointF>
#include <QRect>

namespace make_resources {

// The wheel is drawn in the coordinates of its 400 × 400 stage background;
// every picture size is reached by scaling the painter.
inline constexpr double kWheelSide = 400.0;
inline constexpr QPointF kWheelCentre{200.0, 200.0};

// Where the stage puts the eight 88 × 52 prize pictures, slot 1 to 8.
inline constexpr std::array<QPoint, 8> kPrizeSlotTopLefts{
    {{104, 55}, {206, 43}, {265, 137}, {276, 214}, {206, 293}, {105, 303}, {45, 211}, {31, 138}}};
inline constexpr QSize kPrizeSlotSize{88, 52};

// The start/stop label box at the wheel's centre.
inline constexpr QRect kCentreLabelBox{152, 147, 96, 112};

// A point at the given radius and compass bearing (degrees clockwise from the top).
QPointF polar(double radius, double bearingDegrees);

// The pie slice between two bearings, from the centre to the radius.
QPainterPath pieSlice(double radius, double fromBearing, double toBearing);

// A circle round the wheel's centre.
QRectF circleBox(double radius);

}  // namespace make_resources
