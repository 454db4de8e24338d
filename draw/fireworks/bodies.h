#pragma once

#include <random>
#include <vector>

#include "draw/fireworks/body.h"
#include "draw/fireworks/launch_plan.h"

namespace rotafor::fireworks {

// How design pixels map to the screen: `motion` for distances and speeds, so
// that a show fills small and large screens alike; `size` for the sparks.
struct Scale {
    float motion = 1;
    float size = 1;
};

Body makeRocket(const Launch& launch, int launchIndex, float screenHeight, Scale scale);

// The stars and the flash of a burst at x, y.
void addBurst(const Launch& launch, float x, float y, Scale scale, std::mt19937& rng,
              std::vector<Body>& out);

Body makeTrailSpark(const Body& parent, Scale scale, std::mt19937& rng);

void addCrackles(const Body& dying, Scale scale, std::mt19937& rng, std::vector<Body>& out);

}  // namespace rotafor::fireworks
