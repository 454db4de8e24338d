/*
 * Checks the unit direction sets that burst shapes are built from: rings that flatten as they
 * lean, a mirrored heart, a five-point star and a sphere projected onto the screen plane. The
 * tests measure lengths and positions, with y growing downward.
 */
#include "draw/fireworks/burst_shapes.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace rotafor::fireworks {
namespace {

float lengthOf(Vec2 v) {
    return std::hypot(v.x, v.y);
}

// Linear scan; a mirrored sample rarely lands exactly on another sample, hence the tolerance.
bool hasPointNear(const std::vector<Vec2>& points, Vec2 wanted, float tolerance) {
    return std::any_of(points.begin(), points.end(), [&](Vec2 p) {
        return std::hypot(p.x - wanted.x, p.y - wanted.y) < tolerance;
    });
}

TEST(BurstShapes, AnUprightRingIsACircle) {
    const std::vector<Vec2> ring = ringDirections(40, 0, 0.3f);
    ASSERT_EQ(ring.size(), 40u);
    for (Vec2 p : ring) {
        EXPECT_NEAR(lengthOf(p), 1, 1e-5);
    }
}

TEST(BurstShapes, ALeaningRingIsFlattened) {
    const std::vector<Vec2> ring = ringDirections(40, 1.0f, 0);
    const auto [low, high] =
        std::minmax_element(ring.begin(), ring.end(), [](Vec2 a, Vec2 b) { return a.y < b.y; });
    // Leaning one radian squeezes the vertical extent from 2 to 2 cos 1, about 1.08.
    EXPECT_NEAR(high->y - low->y, 2 * std::cos(1.0f), 0.02);
}

TEST(BurstShapes, AHeartIsMirroredWithItsPointDown) {
    const std::vector<Vec2> heart = heartDirections(64, 0);
    ASSERT_EQ(heart.size(), 64u);
    for (Vec2 p : heart) {
        EXPECT_TRUE(hasPointNear(heart, {-p.x, p.y}, 0.08f));
        EXPECT_LE(lengthOf(p), 1.01f);
    }
    const auto lowest =
        std::max_element(heart.begin(), heart.end(), [](Vec2 a, Vec2 b) { return a.y < b.y; });
    EXPECT_NEAR(lowest->x, 0, 0.05);
}

TEST(BurstShapes, AStarHasFiveTips) {
    const std::vector<Vec2> star = fivePointStarDirections(70, 0);
    // Counts points longer than 0.97, which the test expects only at the five tips.
    const int tips = static_cast<int>(
        std::count_if(star.begin(), star.end(), [](Vec2 p) { return lengthOf(p) > 0.97f; }));
    EXPECT_EQ(tips, 5);
    EXPECT_TRUE(hasPointNear(star, {0, -1}, 0.01f));
}

TEST(BurstShapes, ASphereSeenFromTheSideFillsTheDisc) {
    // The fixed seed keeps the random sphere, and so the count, the same on every run.
    std::mt19937 rng(5);
    const std::vector<Vec2> sphere = sphereDirections(rng, 500);
    const auto inner =
        std::count_if(sphere.begin(), sphere.end(), [](Vec2 p) { return lengthOf(p) < 0.5f; });
    EXPECT_TRUE(
        std::all_of(sphere.begin(), sphere.end(), [](Vec2 p) { return lengthOf(p) <= 1.0001f; }));
    // A sphere puts about 13 % of its surface inside half the radius.
    EXPECT_GT(inner, 30);
    // About 65 of 500 points are expected inside, so the bounds leave wide room.
    EXPECT_LT(inner, 110);
}

}  // namespace
}  // namespace rotafor::fireworks
