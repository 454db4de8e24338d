#pragma once

#include <vector>

#include <QRegion>
#include <QSize>

#include "draw/fireworks/particle.h"

namespace rotafor::fireworks {

// The square cells of a grid over the area that the glows of the particles,
// dimmed by `brightness`, reach; glows too faint to be drawn reach none.
// Repainting only these keeps a frame cheap on a large screen.
QRegion coveredCells(const std::vector<Particle>& particles, QSize area, int cellSize,
                     float brightness = 1);

}  // namespace rotafor::fireworks
