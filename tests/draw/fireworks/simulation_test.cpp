/*
 * GoogleTest checks for Simulation, stepped in frames of 1/60 s through runUntil, which can
 * inspect the particles after each frame. EveryShow repeats the checks for each show: rockets
 * rise, bursts come early, stars fall, everything fades out within bounds, and a seed fixes the
 * show. AnyScreen and ScreenGrowth check that bursts and star sizes scale with the screen,
 * linearly up to 1920x1080 and with the square root beyond. traitsOf collects per-show statistics
 * over 5 s, and the last test uses them to tell the three shows apart.
 */
#include "draw/fireworks/simulation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace rotafor::fireworks {
namespace {

// One frame at 60 frames per second.
constexpr double kFrame = 1.0 / 60;

std::size_t countOf(const Simulation& simulation, ParticleKind kind) {
    return static_cast<std::size_t>(
        std::count_if(simulation.particles().begin(), simulation.particles().end(),
                      [kind](const Particle& p) { return p.kind == kind; }));
}

// Steps frame by frame up to the given time, calling back after every frame.
void runUntil(Simulation& simulation, double seconds,
              const std::function<void(const Simulation&)>& afterFrame = {}) {
    // Adding 1/60 sixty times may come out just below 1.0, so the 1e-9 margin keeps that sum from
    // adding an extra frame.
    while (simulation.elapsed() < seconds - 1e-9) {
        simulation.step(kFrame);
        if (afterFrame) {
            afterFrame(simulation);
        }
    }
}

// Each launch bursts at its launch time plus its flight time; the latest of these is returned, or
// 0 if there are no launches.
double lastBurstTime(const Simulation& simulation) {
    double last = 0;
    for (const Launch& launch : simulation.launches()) {
        last = std::max(last, launch.time + launch.flightSeconds);
    }
    return last;
}

// Gives each instantiated test a readable suffix, with a fallback for a value outside the three
// named shows.
std::string nameOf(const testing::TestParamInfo<Show>& info) {
    switch (info.param) {
        case Show::Peony:
            return "Peony";
        case Show::Willow:
            return "Willow";
        case Show::Shapes:
            return "Shapes";
    }
    return "Unknown";
}

class EveryShow : public testing::TestWithParam<Show> {};

INSTANTIATE_TEST_SUITE_P(Shows, EveryShow, testing::Values(Show::Peony, Show::Willow, Show::Shapes),
                         nameOf);

TEST_P(EveryShow, RocketsRiseFromTheBottomEdge) {
    Simulation simulation(GetParam(), 1920, 1080, 7);
    // Starts from the latest burst as an upper bound, so the minimum over all launches gives the
    // earliest burst.
    double firstBurst = lastBurstTime(simulation);
    for (const Launch& launch : simulation.launches()) {
        firstBurst = std::min(firstBurst, launch.time + launch.flightSeconds);
    }
    simulation.step(kFrame);
    // A rocket must already exist after the first frame.
    ASSERT_GT(countOf(simulation, ParticleKind::Rocket), 0u);
    float previousTop = 1080;
    // Checks every frame up to one frame before the first burst, while rockets alone are flying.
    runUntil(simulation, firstBurst - kFrame, [&previousTop](const Simulation& s) {
        float top = 1080;
        for (const Particle& p : s.particles()) {
            if (p.kind == ParticleKind::Rocket) {
                // Screen y grows downward, so a rising rocket has negative vy.
                EXPECT_LT(p.vy, 0);
                top = std::min(top, p.y);
            }
        }
        // The leading rocket keeps climbing; later ones start below it.
        EXPECT_LT(top, previousTop);
        previousTop = top;
    });
    // By the first burst the highest rocket is above the screen's middle.
    EXPECT_LT(previousTop, 0.5f * 1080);
}

TEST_P(EveryShow, BurstsBeforeTheFirstSecondIsOver) {
    Simulation simulation(GetParam(), 1920, 1080, 11);
    runUntil(simulation, 1.0);
    EXPECT_GT(countOf(simulation, ParticleKind::Star), 20u);
}

TEST_P(EveryShow, StarsFallUnderGravityAfterTheLastBurst) {
    Simulation simulation(GetParam(), 1920, 1080, 13);
    runUntil(simulation, lastBurstTime(simulation) + 1.0);
    const std::size_t stars = countOf(simulation, ParticleKind::Star);
    ASSERT_GT(stars, 20u);
    const auto falling =
        std::count_if(simulation.particles().begin(), simulation.particles().end(),
                      [](const Particle& p) { return p.kind == ParticleKind::Star && p.vy > 0; });
    // Positive vy means falling, and more than 70% of stars must fall one second after the last
    // burst.
    EXPECT_GT(static_cast<double>(falling), 0.7 * static_cast<double>(stars));
}

TEST_P(EveryShow, EverythingFadesOutWithinBounds) {
    Simulation simulation(GetParam(), 1920, 1080, 17);
    std::size_t most = 0;
    // Over 9 s every live particle must keep alpha in (0,1] and finite coordinates, and the peak
    // count is recorded.
    runUntil(simulation, 9.0, [&most](const Simulation& s) {
        most = std::max(most, s.particles().size());
        for (const Particle& p : s.particles()) {
            ASSERT_GT(p.alpha, 0);
            ASSERT_LE(p.alpha, 1);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        }
    });
    EXPECT_GT(most, 500u);
    // The peak must reach above 500 without passing the simulation's cap.
    EXPECT_LE(most, Simulation::kMaxParticles);
    EXPECT_TRUE(simulation.particles().empty());
    EXPECT_TRUE(simulation.finished());
}

TEST_P(EveryShow, OneLongStepStaysWithinBounds) {
    Simulation simulation(GetParam(), 1920, 1080, 19);
    // A single 2.5 s step must still leave particles within the cap, and a further 10 s step ends
    // the show.
    simulation.step(2.5);
    EXPECT_FALSE(simulation.particles().empty());
    EXPECT_LE(simulation.particles().size(), Simulation::kMaxParticles);
    simulation.step(10);
    EXPECT_TRUE(simulation.finished());
}

TEST_P(EveryShow, SameSeedGivesTheSameShow) {
    Simulation first(GetParam(), 1280, 800, 23);
    Simulation second(GetParam(), 1280, 800, 23);
    Simulation other(GetParam(), 1280, 800, 24);
    runUntil(first, 2.0);
    runUntil(second, 2.0);
    runUntil(other, 2.0);
    ASSERT_EQ(first.particles().size(), second.particles().size());
    for (std::size_t i = 0; i < first.particles().size(); ++i) {
        const Particle& a = first.particles()[i];
        const Particle& b = second.particles()[i];
        // Exact equality holds because the same seed and the same steps give the same arithmetic.
        ASSERT_EQ(a.x, b.x);
        ASSERT_EQ(a.y, b.y);
        ASSERT_EQ(a.colour, b.colour);
        ASSERT_EQ(a.alpha, b.alpha);
        ASSERT_EQ(a.size, b.size);
    }
    const bool sameAsOther =
        other.particles().size() == first.particles().size() &&
        std::equal(first.particles().begin(), first.particles().end(), other.particles().begin(),
                   [](const Particle& a, const Particle& b) { return a.x == b.x && a.y == b.y; });
    // A seed one higher must give a different set of positions.
    EXPECT_FALSE(sameAsOther);
}

struct ScreenCase {
    int width;
    int height;
};

std::string sizeName(const testing::TestParamInfo<ScreenCase>& screen) {
    return std::to_string(screen.param.width) + "x" + std::to_string(screen.param.height);
}

class AnyScreen : public testing::TestWithParam<ScreenCase> {};

// The sizes include a square and a portrait screen, so the scaling cannot depend on landscape
// proportions.
INSTANTIATE_TEST_SUITE_P(Sizes, AnyScreen,
                         testing::Values(ScreenCase{640, 480}, ScreenCase{800, 800},
                                         ScreenCase{1920, 1080}, ScreenCase{3840, 2160},
                                         ScreenCase{800, 1280}),
                         sizeName);

TEST_P(AnyScreen, BurstsInTheUpperPartAndScaleWithTheScreen) {
    const auto [width, height] = GetParam();
    for (Show show : {Show::Peony, Show::Willow, Show::Shapes}) {
        Simulation simulation(show, width, height, 29);
        for (const Launch& launch : simulation.launches()) {
            // Bursts stay within 10–90% of the width and 10–50% of the height from the top, which
            // is the upper half.
            EXPECT_GT(launch.burstX, 0.1 * width);
            EXPECT_LT(launch.burstX, 0.9 * width);
            EXPECT_GT(launch.burstY, 0.1 * height);
            EXPECT_LT(launch.burstY, 0.5 * height);
        }
        float largestStar = 0;
        runUntil(simulation, 2.0, [&largestStar](const Simulation& s) {
            for (const Particle& p : s.particles()) {
                if (p.kind == ParticleKind::Star) {
                    largestStar = std::max(largestStar, p.size);
                }
            }
        });
        // For 1920x1080 the shorter side is 1080, so the largest star must be between 10.8 and
        // 43.2.
        const float side = static_cast<float>(std::min(width, height));
        EXPECT_GT(largestStar, side / 100);
        EXPECT_LT(largestStar, side / 25);
    }
}

// How far the first burst's stars fly and how large they are, over its first second.
struct FirstBurst {
    float reach = 0;
    float largestStar = 0;
};

FirstBurst firstBurstOn(int width, int height) {
    // Always Peony with seed 37, so every screen size is compared on the same show.
    Simulation simulation(Show::Peony, width, height, 37);
    const Launch first = simulation.launches().front();
    const double burst = first.time + first.flightSeconds;
    FirstBurst seen;
    runUntil(simulation, burst + 1.0, [&](const Simulation& s) {
        for (const Particle& p : s.particles()) {
            // Only stars within a third of the width horizontally from the first burst are
            // counted, which keeps other bursts mostly out of the measure.
            if (p.kind == ParticleKind::Star &&
                std::abs(p.x - first.burstX) < static_cast<float>(width) / 3) {
                seen.reach =
                    std::max(seen.reach, std::hypot(p.x - first.burstX, p.y - first.burstY));
                seen.largestStar = std::max(seen.largestStar, p.size);
            }
        }
    });
    return seen;
}

struct GrowthCase {
    int width;
    int height;
    // Both fields are expected ratios against the 1920x1080 results.
    float reach;  // against 1920 x 1080
    float size;
};

std::string growthName(const testing::TestParamInfo<GrowthCase>& screen) {
    return std::to_string(screen.param.width) + "x" + std::to_string(screen.param.height);
}

class ScreenGrowth : public testing::TestWithParam<GrowthCase> {};

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenGrowth,
                         testing::Values(GrowthCase{960, 540, 0.5f, 0.5f},
                                         GrowthCase{1920, 1080, 1, 1},
                                         GrowthCase{3840, 2160, 2, std::sqrt(2.0f)},
                                         GrowthCase{7680, 4320, 4, 2}),
                         growthName);

// The show spreads over any screen alike; beyond the design screen the sparks grow with the
// square root of its side, so that the pixels a frame paints do not grow with its area.
TEST_P(ScreenGrowth, TheShowSpreadsWithTheScreenAndSparksGrowSlowerBeyondIt) {
    const GrowthCase screen = GetParam();
    const FirstBurst design = firstBurstOn(1920, 1080);
    const FirstBurst here = firstBurstOn(screen.width, screen.height);
    ASSERT_GT(design.reach, 100);
    // Both ratios must match within 3% of the expected value.
    EXPECT_NEAR(here.reach / design.reach, screen.reach, 0.03 * screen.reach);
    EXPECT_NEAR(here.largestStar / design.largestStar, screen.size, 0.03 * screen.size);
}

// What sets one show apart, gathered over a whole run.
struct ShowTraits {
    std::size_t mostStars = 0;
    std::size_t mostTrails = 0;
    std::size_t crackles = 0;
    std::size_t coolStars = 0;  // stars with more blue than red: never in a golden show
    std::set<std::uint32_t> starColours;
};

ShowTraits traitsOf(Show show) {
    // Each trait is gathered over 5 s of the same seed at 1920x1080.
    Simulation simulation(show, 1920, 1080, 31);
    ShowTraits traits;
    runUntil(simulation, 5.0, [&traits](const Simulation& s) {
        traits.mostStars = std::max(traits.mostStars, countOf(s, ParticleKind::Star));
        traits.mostTrails = std::max(traits.mostTrails, countOf(s, ParticleKind::Trail));
        // Crackles and cool stars are summed over frames, so they count particle-frames, not
        // distinct particles.
        traits.crackles += countOf(s, ParticleKind::Crackle);
        for (const Particle& p : s.particles()) {
            if (p.kind == ParticleKind::Star) {
                traits.coolStars += p.colour.b > p.colour.r ? 1 : 0;
                traits.starColours.insert(
                    static_cast<std::uint32_t>(p.colour.r << 16 | p.colour.g << 8 | p.colour.b));
            }
        }
    });
    return traits;
}

TEST(Shows, DifferInColoursTrailsAndCrackles) {
    const ShowTraits peony = traitsOf(Show::Peony);
    const ShowTraits willow = traitsOf(Show::Willow);
    const ShowTraits shapes = traitsOf(Show::Shapes);

    // Peonies bring many colours, cool ones among them; willows are all gold.
    EXPECT_GE(peony.starColours.size(), 6u);
    EXPECT_GT(peony.coolStars, 0u);
    EXPECT_EQ(willow.coolStars, 0u);

    // Willows drag the longest trails for their number of stars.
    const auto trailsPerStar = [](const ShowTraits& t) {
        // The ratio of peak trail count to peak star count, so a show with more stars does not
        // look trailier.
        return static_cast<double>(t.mostTrails) / static_cast<double>(t.mostStars);
    };
    EXPECT_GT(trailsPerStar(willow), 1.5 * trailsPerStar(peony));
    EXPECT_GT(trailsPerStar(willow), 1.5 * trailsPerStar(shapes));

    // Only the shapes show crackles.
    EXPECT_GT(shapes.crackles, 0u);
    EXPECT_EQ(peony.crackles, 0u);
    EXPECT_EQ(willow.crackles, 0u);
}

}  // namespace
}  // namespace rotafor::fireworks
