#pragma once

#include <cstdint>

namespace rotafor::fireworks {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class ParticleKind : std::uint8_t {
    Rocket,   // rises from the bottom edge and bursts
    Star,     // thrown out by a burst
    Trail,    // left behind by a rocket or a star
    Flash,    // the short glare of a burst
    Crackle,  // a tiny spark that a dying star spits out
};

// What a painter needs to draw one particle: a glow centred on x, y.
struct Particle {
    float x = 0;   // pixels from the left edge
    float y = 0;   // pixels from the top edge
    float vx = 0;  // pixels per second
    float vy = 0;  // pixels per second, positive downwards
    Rgb colour;
    float alpha = 1;  // brightness, 0 (invisible) to 1
    float size = 1;   // diameter of the glow in pixels
    ParticleKind kind = ParticleKind::Star;
};

}  // namespace rotafor::fireworks
