/*
 * Plans a firework show as a list of rockets. Each show function has fixed launch times; timed()
 * turns them into launches with random flight times and burst points, and the show then sets burst
 * kinds and colours. Burst placement looks at the launches already placed, so launches are built
 * in time order and each one avoids bursts glowing at about the same moment. Every random value
 * comes from the one generator passed in, so the plan depends only on the show, the screen size
 * and the generator state.
 */
#include "draw/fireworks/launch_plan.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "draw/fireworks/random.h"

namespace rotafor::fireworks {
namespace {

constexpr Rgb kRed{255, 50, 60};
constexpr Rgb kOrange{255, 140, 30};
constexpr Rgb kGold{255, 205, 90};
constexpr Rgb kGreen{70, 255, 100};
constexpr Rgb kLime{190, 255, 60};
constexpr Rgb kCyan{60, 220, 255};
constexpr Rgb kBlue{80, 110, 255};
constexpr Rgb kPurple{185, 80, 255};
constexpr Rgb kPink{255, 80, 190};
constexpr Rgb kSilver{230, 235, 255};
constexpr Rgb kRose{255, 110, 160};

// Mostly colours that stand out on the red stage; red itself only as a pistil.
constexpr Rgb kPeonyColours[] = {kOrange, kGold,   kGreen, kLime,  kCyan,
                                 kBlue,   kPurple, kPink,  kSilver};
// Pistils may be red; peonyShow rerolls the pistil until it differs from the outer colour.
constexpr Rgb kPistilColours[] = {kRed, kGold, kSilver, kCyan, kGreen};
constexpr Rgb kWillowGold{255, 200, 105};
constexpr Rgb kBrocadeGold{255, 185, 70};
constexpr Rgb kHeartColours[] = {kPink, kRose};
constexpr Rgb kRingColours[] = {kCyan, kBlue, kPurple, kGreen, kPink};
constexpr Rgb kStarColours[] = {kGold, kSilver, kCyan};

// Where a rocket bursts: in the upper part of the screen, as far as possible
// from the bursts that will still be glowing at that moment.
void placeBurst(Launch& launch, const std::vector<Launch>& earlier, float width, float height,
                float highest, float lowest, std::mt19937& rng) {
    // Eight random candidates are scored by the distance to the nearest burst within 1.4 seconds
    // of this one's burst time, and the candidate with the most room wins.
    constexpr int kCandidates = 8;
    constexpr double kOverlapSeconds = 1.4;
    const double burstTime = launch.time + launch.flightSeconds;
    float bestRoom = -1;
    for (int i = 0; i < kCandidates; ++i) {
        // Horizontal burst points stay within the middle 72 percent of the width.
        const float x = uniform(rng, 0.14f, 0.86f) * width;
        const float y = uniform(rng, highest, lowest) * height;
        // With no nearby burst the room stays at width + height, more than any distance on screen,
        // so the first candidate is kept: only a strictly larger room replaces it.
        float room = width + height;
        for (const Launch& other : earlier) {
            if (std::abs(other.time + other.flightSeconds - burstTime) < kOverlapSeconds) {
                room = std::min(room, std::hypot(other.burstX - x, other.burstY - y));
            }
        }
        if (room > bestRoom) {
            bestRoom = room;
            launch.burstX = x;
            launch.burstY = y;
        }
    }
    // The rocket leaves the bottom edge up to 6 percent of the width to either side of its burst
    // point, so the launch and burst columns differ by at most that much.
    launch.launchX = launch.burstX + uniform(rng, -0.06f, 0.06f) * width;
}

// Launch times in seconds; bursts between highest and lowest, in fractions
// of the screen height from the top.
template <std::size_t N>
std::vector<Launch> timed(const std::array<double, N>& times, float width, float height,
                          float highest, float lowest, std::mt19937& rng) {
    std::vector<Launch> launches;
    for (double time : times) {
        Launch launch;
        launch.time = time;
        // The opening rockets fly a little faster so that the show starts at once.
        launch.flightSeconds = time < 0.2 ? uniform(rng, 0.6f, 0.75f) : uniform(rng, 0.7f, 1.0f);
        // Only launches with earlier times are passed, since the list is filled in time order.
        placeBurst(launch, launches, width, height, highest, lowest, rng);
        launches.push_back(launch);
    }
    return launches;
}

std::vector<Launch> peonyShow(float width, float height, std::mt19937& rng) {
    constexpr std::array<double, 12> kTimes{0.0,  0.05, 0.35, 0.65, 0.7,  1.0,
                                            1.35, 1.4,  1.7,  2.0,  2.05, 2.35};
    std::vector<Launch> launches = timed(kTimes, width, height, 0.18f, 0.42f, rng);
    // Starting from silver keeps the first peony from being silver; after that, no two consecutive
    // peonies share an outer colour.
    Rgb previous = kSilver;
    for (Launch& launch : launches) {
        do {
            launch.primary = pick(rng, kPeonyColours);
        } while (launch.primary == previous);
        do {
            launch.secondary = pick(rng, kPistilColours);
        } while (launch.secondary == launch.primary);
        previous = launch.primary;
        // About 40 percent of peonies get a pistil.
        launch.burst = uniform(rng, 0, 1) < 0.4f ? BurstKind::PeonyWithPistil : BurstKind::Peony;
    }
    return launches;
}

std::vector<Launch> willowShow(float width, float height, std::mt19937& rng) {
    constexpr std::array<double, 8> kTimes{0.0, 0.3, 0.35, 0.85, 1.25, 1.3, 1.75, 2.1};
    // Willows hang low: they burst high up so that their tails have room.
    std::vector<Launch> launches = timed(kTimes, width, height, 0.14f, 0.3f, rng);
    for (std::size_t i = 0; i < launches.size(); ++i) {
        Launch& launch = launches[i];
        // Of the eight willow launches, indices 1, 4 and 7 are brocades.
        launch.burst = (i % 3 == 1) ? BurstKind::Brocade : BurstKind::Willow;
        launch.primary = launch.burst == BurstKind::Brocade ? kBrocadeGold : kWillowGold;
        launch.secondary = kOrange;
    }
    return launches;
}

std::vector<Launch> shapesShow(float width, float height, std::mt19937& rng) {
    constexpr std::array<double, 10> kTimes{0.0, 0.1, 0.45, 0.8, 1.1, 1.15, 1.5, 1.85, 2.2, 2.25};
    constexpr BurstKind kOrder[] = {BurstKind::Heart,         BurstKind::Ring,
                                    BurstKind::FivePointStar, BurstKind::DoubleRing,
                                    BurstKind::CrackleBall,   BurstKind::Heart,
                                    BurstKind::Ring,          BurstKind::FivePointStar,
                                    BurstKind::Heart,         BurstKind::CrackleBall};
    std::vector<Launch> launches = timed(kTimes, width, height, 0.2f, 0.42f, rng);
    for (std::size_t i = 0; i < launches.size(); ++i) {
        Launch& launch = launches[i];
        // kOrder has one entry per launch time, ten of each.
        launch.burst = kOrder[i];
        switch (launch.burst) {
            case BurstKind::Heart:
                launch.primary = pick(rng, kHeartColours);
                launch.secondary = kGold;
                break;
            case BurstKind::FivePointStar:
                launch.primary = pick(rng, kStarColours);
                launch.secondary = kGold;
                break;
            case BurstKind::CrackleBall:
                launch.primary = kGold;
                launch.secondary = kSilver;
                break;
            // Ring and DoubleRing land here and get two different ring colours.
            default:
                launch.primary = pick(rng, kRingColours);
                do {
                    launch.secondary = pick(rng, kRingColours);
                } while (launch.secondary == launch.primary);
                break;
        }
    }
    return launches;
}

}  // namespace

std::vector<Launch> planShow(Show show, float width, float height, std::mt19937& rng) {
    switch (show) {
        case Show::Willow:
            return willowShow(width, height, rng);
        case Show::Shapes:
            return shapesShow(width, height, rng);
        case Show::Peony:
            break;
    }
    // Peony and any value outside the enum both get the peony show.
    return peonyShow(width, height, rng);
}

}  // namespace rotafor::fireworks
