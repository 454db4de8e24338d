#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "draw/fireworks/bodies.h"
#include "draw/fireworks/body.h"
#include "draw/fireworks/launch_plan.h"
#include "draw/fireworks/particle.h"
#include "draw/fireworks/show.h"

namespace rotafor::fireworks {

// A firework show on a screen of width × height pixels: rockets rise from the
// bottom edge, burst and fade out under gravity and air drag. The same show,
// size, seed and sequence of steps give the same particles.
class Simulation {
public:
    // Upper bound on particles() so that a frame stays cheap to paint.
    static constexpr std::size_t kMaxParticles = 6000;

    Simulation(Show show, int width, int height, std::uint32_t seed);

    // Advances the show by the given time; long steps are cut into short ones.
    void step(double seconds);

    // Everything visible now.
    const std::vector<Particle>& particles() const { return visible_; }

    Show show() const { return show_; }
    int width() const { return width_; }
    int height() const { return height_; }
    double elapsed() const { return elapsed_; }
    const std::vector<Launch>& launches() const { return plan_; }

    // All rockets are launched and every particle has faded out.
    bool finished() const;

private:
    void advance(float seconds);
    void launchDueRockets();
    void move(Body& body, float seconds);
    void emitTrail(Body& body, float fromX, float fromY);
    float trailThinning() const;
    void die(const Body& body);
    void admit(std::vector<Body>& newcomers);
    void collectVisible();

    Show show_;
    int width_;
    int height_;
    Scale scale_;
    std::mt19937 rng_;
    std::vector<Launch> plan_;
    std::size_t nextLaunch_ = 0;
    double elapsed_ = 0;
    std::vector<Body> bodies_;
    std::vector<Body> born_;
    std::vector<Particle> visible_;
};

}  // namespace rotafor::fireworks
