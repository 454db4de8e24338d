#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRect>

namespace make_resources {

// The wheel is drawn in the coordinates of its 400 × 400 stage background;
// every picture size is reached by scaling the painter.
inline constexpr double kWheelSide = 400.0;
inline constexpr QPointF kWheelCentre{200.0, 200.0};

// A point at the given radius and compass bearing (degrees clockwise from the top).
QPointF polar(double radius, double bearingDegrees);

// The pie slice between two bearings, from the centre to the radius.
QPainterPath pieSlice(double radius, double fromBearing, double toBearing);

// A circle round the wheel's centre.
QRectF circleBox(double radius);

}  // namespace make_resources
