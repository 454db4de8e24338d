/*
 * Turns compass bearings, measured clockwise from the top, into Qt coordinates around
 * kWheelCentre. Screen y grows downward, so cos is negated: bearing 90 at radius r gives (200 + r,
 * 200). pieSlice turns bearings into Qt's anticlockwise arc angles.
 */
#include "geometry.h"

#include <cmath>
#include <numbers>

namespace make_resources {

QPointF polar(double radius, double bearingDegrees) {
    const double radians = bearingDegrees * std::numbers::pi / 180.0;
    return kWheelCentre + QPointF(radius * std::sin(radians), -radius * std::cos(radians));
}

QRectF circleBox(double radius) {
    return {kWheelCentre.x() - radius, kWheelCentre.y() - radius, 2 * radius, 2 * radius};
}

QPainterPath pieSlice(double radius, double fromBearing, double toBearing) {
    // QPainterPath measures angles counter-clockwise from three o'clock.
    QPainterPath slice(kWheelCentre);
    slice.arcTo(circleBox(radius), 90.0 - fromBearing, -(toBearing - fromBearing));
    slice.closeSubpath();
    return slice;
}

}  // namespace make_resources
