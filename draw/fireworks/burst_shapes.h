#pragma once

#include <random>
#include <vector>

namespace rotafor::fireworks {

struct Vec2 {
    float x = 0;
    float y = 0;
};

// Launch directions of the stars of one burst, scaled so that the fastest
// star has length 1 (y grows downwards). Roll turns the shape in the screen
// plane, tilt leans a ring away from the viewer.

// Evenly spread over a sphere seen from the side: dense in the middle like a
// real shell.
std::vector<Vec2> sphereDirections(std::mt19937& rng, int count);
std::vector<Vec2> ringDirections(int count, float tilt, float roll);
std::vector<Vec2> heartDirections(int count, float roll);
std::vector<Vec2> fivePointStarDirections(int count, float roll);

}  // namespace rotafor::fireworks
