#pragma once

#include <random>
#include <vector>

#include "draw/fireworks/body.h"
#include "draw/fireworks/launch_plan.h"

namespace rotafor::fireworks {

// scale: pixels per design pixel, so that a show fills small and large screens
// alike.

Body makeRocket(const Launch& launch, int launchIndex, float screenHeight, float scale);

// The stars and the flash of a burst at x, y.
void addBurst(const Launch& launch, float x, float y, float scale, std::mt19937& rng,
              std::vector<Body>& out);

Body makeTrailSpark(const Body& parent, float scale, std::mt19937& rng);

void addCrackles(const Body& dying, float scale, std::mt19937& rng, std::vector<Body>& out);

}  // namespace rotafor::fireworks
