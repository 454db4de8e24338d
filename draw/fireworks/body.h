#pragma once

#include "draw/fireworks/particle.h"

namespace rotafor::fireworks {

// How a rocket or a star leaves sparks behind it.
struct TrailStyle {
    float spacing = 0;  // pixels of flight between two sparks; 0 leaves no trail
    float life = 0;
    float sizeRatio = 0.6f;  // spark size relative to its parent
    float alpha = 0.6f;
    float gravity = 0;  // pixels per second squared
    float drag = 2;     // per second
    float twinkleHz = 0;
    bool ownColour = false;  // otherwise the parent's current colour
    Rgb colour;
};

// A particle together with everything that drives its motion and its look.
struct Body {
    Particle look;
    Rgb startColour;
    Rgb endColour;
    float age = 0;  // negative: not yet born
    float life = 1;
    float baseSize = 1;
    float baseAlpha = 1;
    float drag = 0;         // per second
    float gravity = 0;      // pixels per second squared
    float fadeFrom = 0.5f;  // fraction of the life after which it fades out
    float twinkleHz = 0;
    float twinklePhase = 0;
    TrailStyle trail;
    float trailDistance = 0;  // flown since the last spark
    int crackles = 0;         // sparks spat out when it dies
    int launch = -1;          // a rocket's entry in the launch plan
};

}  // namespace rotafor::fireworks
