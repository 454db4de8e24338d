#pragma once

#include <QImage>

#include "wheel_palettes.h"

namespace make_resources {

// Draws a wheel style picture at the palette's pixel size: a metal rim with
// bulbs, eight coloured segments (one behind each prize slot) and a light hub
// for the start/stop text.
QImage paintWheel(const WheelPalette& palette);

}  // namespace make_resources
