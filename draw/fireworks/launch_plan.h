#pragma once

#include <random>
#include <vector>

#include "draw/fireworks/particle.h"
#include "draw/fireworks/show.h"

namespace rotafor::fireworks {

enum class BurstKind {
    Peony,            // a ball of coloured stars with short tails
    PeonyWithPistil,  // a peony with a smaller ball of a second colour inside
    Willow,           // gold stars that hang and droop with long tails
    Brocade,          // gold stars whose tails glitter white
    Ring,             // one flat ring, leaning at a random angle
    DoubleRing,       // two crossed rings of two colours
    Heart,
    FivePointStar,
    CrackleBall,  // a ball of stars that each crackle into sparks
};

// One rocket of a show: when it leaves the bottom edge, where it bursts and
// into what.
struct Launch {
    double time = 0;  // seconds after the start of the show
    float launchX = 0;
    float burstX = 0;
    float burstY = 0;
    float flightSeconds = 1;
    BurstKind burst = BurstKind::Peony;
    Rgb primary;
    Rgb secondary;
};

// The rockets of a show on a screen of the given size, in launch order.
std::vector<Launch> planShow(Show show, float width, float height, std::mt19937& rng);

}  // namespace rotafor::fireworks
