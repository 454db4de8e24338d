/*
 * Turns a star count into launch directions for four burst shapes: a random sphere, an evenly
 * spaced ring, and heart and five-point star outlines. The two outlines are built as closed
 * polygons and handed to alongOutline, which spaces the points by distance around the perimeter.
 * The heart is then scaled so its farthest point has length 1, while the star's tips already sit
 * at radius 1.
 */
#include "draw/fireworks/burst_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "draw/fireworks/random.h"

namespace rotafor::fireworks {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Turns v by angle radians. With y growing downwards, a positive angle turns clockwise on screen:
// (1, 0) turned by π/2 gives (0, 1), straight down.
Vec2 rotated(Vec2 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Points spaced evenly along a closed polygon.
std::vector<Vec2> alongOutline(const std::vector<Vec2>& corners, int count) {
    // Edge i runs from corner i to the next, and the last edge closes the loop back to corner 0.
    std::vector<float> edgeLengths;
    float perimeter = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec2 a = corners[i];
        const Vec2 b = corners[(i + 1) % corners.size()];
        edgeLengths.push_back(std::hypot(b.x - a.x, b.y - a.y));
        perimeter += edgeLengths.back();
    }
    std::vector<Vec2> points;
    std::size_t edge = 0;
    float edgeStart = 0;
    for (int i = 0; i < count; ++i) {
        // Point i sits at i/count of the perimeter, so the first lies on corner 0. A square of
        // side 1 with count 8 gets a point every 0.5.
        const float distance = perimeter * static_cast<float>(i) / static_cast<float>(count);
        // The edge + 1 bound keeps the walk on the last edge when float rounding leaves distance
        // past the summed edge lengths.
        while (edge + 1 < edgeLengths.size() && distance > edgeStart + edgeLengths[edge]) {
            edgeStart += edgeLengths[edge];
            ++edge;
        }
        const float t = (distance - edgeStart) / edgeLengths[edge];
        const Vec2 a = corners[edge];
        const Vec2 b = corners[(edge + 1) % corners.size()];
        points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
    return points;
}

}  // namespace

std::vector<Vec2> sphereDirections(std::mt19937& rng, int count) {
    std::vector<Vec2> directions;
    for (int i = 0; i < count; ++i) {
        // A uniform depth along the view axis spreads points evenly over the sphere's surface.
        // Depth 0.6 gives screen radius 0.8, and depths near ±1 give the short directions that
        // fill the middle.
        const float depth = uniform(rng, -1.0f, 1.0f);
        const float radius = std::sqrt(1.0f - depth * depth);
        const float angle = randomAngle(rng);
        directions.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return directions;
}

std::vector<Vec2> ringDirections(int count, float tilt, float roll) {
    std::vector<Vec2> directions;
    for (int i = 0; i < count; ++i) {
        const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(count);
        // A tilt of 0 leaves a circle, while a tilt of π/2 flattens y to nothing, squashing the
        // ring to a line before roll turns it.
        directions.push_back(rotated({std::cos(angle), std::sin(angle) * std::cos(tilt)}, roll));
    }
    return directions;
}

std::vector<Vec2> heartDirections(int count, float roll) {
    std::vector<Vec2> corners;
    constexpr int kOutlineSteps = 96;
    for (int i = 0; i < kOutlineSteps; ++i) {
        const float t = kTwoPi * static_cast<float>(i) / kOutlineSteps;
        const float x = 16.0f * std::pow(std::sin(t), 3.0f);
        const float y =
            13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        // Centred on the middle of its height so that it opens around the burst.
        corners.push_back({x, -2.5f - y});
    }
    std::vector<Vec2> points = alongOutline(corners, count);
    float longest = 0;
    for (const Vec2& p : points) {
        longest = std::max(longest, std::hypot(p.x, p.y));
    }
    // Dividing by the farthest point gives that point length 1.
    for (Vec2& p : points) {
        p = rotated({p.x / longest, p.y / longest}, roll);
    }
    return points;
}

std::vector<Vec2> fivePointStarDirections(int count, float roll) {
    std::vector<Vec2> corners;
    for (int i = 0; i < 10; ++i) {
        const float radius = (i % 2 == 0) ? 1.0f : 0.42f;
        // Corners are 36 degrees apart and alternate tip and notch. Starting at -π/2 puts a tip
        // straight up before roll.
        const float angle = -std::numbers::pi_v<float> / 2 + kTwoPi * static_cast<float>(i) / 10;
        corners.push_back(rotated({radius * std::cos(angle), radius * std::sin(angle)}, roll));
    }
    return alongOutline(corners, count);
}

}  // namespace rotafor::fireworks
