#pragma once

#include <array>
#include <vector>

#include <QColor>
#include <QSize>
#include <QString>

namespace make_resources {

// Everything that tells one wheel style from another.
struct WheelPalette {
    QString fileName;
    QSize pixelSize;
    std::array<QColor, 8> segments;  // clockwise from the top, one per prize slot
    QColor divider;                  // spokes between the segments
    bool neonDividers = false;       // spokes and rim edges glow instead of shining
    QColor rimLight;
    QColor rimDark;
    std::vector<QColor> bulbs;  // cycled round the rim
    QColor hubRingLight;
    QColor hubRingDark;
    QColor hubFace;  // kept light: the red start/stop text stands on it
};

// The five styles, in menu order (样式一 … 样式五).
const std::array<WheelPalette, 5>& wheelPalettes();

}  // namespace make_resources
