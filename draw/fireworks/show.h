#pragma once

namespace rotafor::fireworks {

// The three firework shows of the win effect.
enum class Show {
    Peony = 1,   // classic round bursts in many colours
    Willow = 2,  // golden willows and brocades with long drooping trails
    Shapes = 3,  // rings, hearts and stars that end in crackling sparks
};

}  // namespace rotafor::fireworks
