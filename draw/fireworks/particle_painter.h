#pragma once

#include <vector>

#include "draw/fireworks/particle.h"

class QPainter;

namespace rotafor::fireworks {

class GlowSprites;

// Adds the glow of every particle to what the painter already holds, so that
// overlapping sparks brighten each other.
void paintParticles(QPainter& painter, const std::vector<Particle>& particles,
                    GlowSprites& sprites);

}  // namespace rotafor::fireworks
