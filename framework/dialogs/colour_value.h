#pragma once

#include <QColor>

namespace rotafor::services {

// Colours are stored as the integer colour value of the original platform: red in the
// lowest byte, then green, then blue (0x00BBGGRR); yellow is 65535, pure red 255.
inline QColor colourFromValue(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline int valueFromColour(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

}  // namespace rotafor::services
