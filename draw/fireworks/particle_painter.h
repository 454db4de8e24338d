#pragma once

#include <vector>

#include "draw/fireworks/particle.h"

class QPainter;

namespace rotafor::fireworks {

class GlowSprites;

// Adds the glow of every particle, dimmed by `brightness` (0 to 1), to what the
// painter already holds, so that overlapping sparks brighten each other.
void paintParticles(QPainter& painter, const std::vector<Particle>& particles, GlowSprites& sprites,
                    float brightness = 1);

}  // namespace rotafor::fireworks
