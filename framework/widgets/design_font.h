#pragma once

#include <QFont>
#include <QString>

namespace rotafor {

// Fonts are designed as a character height in pixels on a 96 dpi screen; the program works
// with their size in whole points, as the font settings store it.
inline int pointsForPixelHeight(int pixels) {
    return (pixels * 72 + 48) / 96;
}

inline QFont designFont(const QString& family, int pixelHeight, bool bold = false) {
    QFont font(family);
    font.setPointSize(pointsForPixelHeight(pixelHeight));
    font.setBold(bold);
    return font;
}

}  // namespace rotafor
