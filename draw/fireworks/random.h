/*
 * Small random helpers for the fireworks, all drawing from a caller's std::mt19937: a uniform
 * float in a half-open range, a value scaled by a random factor, an angle, and an array element.
 */
#pragma once

#include <numbers>
#include <random>

namespace rotafor::fireworks {

inline float uniform(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

inline float jitter(std::mt19937& rng, float value, float fraction) {
    return value * uniform(rng, 1.0f - fraction, 1.0f + fraction);
}

inline float randomAngle(std::mt19937& rng) {
    return uniform(rng, 0.0f, 2.0f * std::numbers::pi_v<float>);
}

template <typename T, std::size_t N>
const T& pick(std::mt19937& rng, const T (&items)[N]) {
    return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

}  // namespace rotafor::fireworks
