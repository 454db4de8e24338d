#include "draw/fireworks/simulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "draw/fireworks/bodies.h"

namespace rotafor::fireworks {
namespace {

// Short enough that trails stay smooth and drag stays stable.
constexpr float kLongestStep = 1.0f / 60;
// Trail sparks are the first to go when the show gets crowded, so that
// bursts always get their stars.
constexpr std::size_t kTrailHeadroom = 800;
// The design screen is 1080 pixels on its shorter side.
constexpr float kDesignSide = 1080;

// Shows fill any screen; on screens larger than the design sparks grow with the
// square root of the side, so that the pixels painted per frame grow with the
// side rather than with the area (a 4K frame paints twice, not four times, the
// pixels of a 1080p one) while the sparks still look alike from the audience.
Scale scaleFor(int width, int height) {
    const float motion = static_cast<float>(std::min(width, height)) / kDesignSide;
    return {motion, motion <= 1 ? motion : std::sqrt(motion)};
}

std::uint8_t mixChannel(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(
        std::lround(static_cast<float>(a) * (1 - t) + static_cast<float>(b) * t));
}

float fadeAt(const Body& body, float lifeFraction) {
    if (lifeFraction <= body.fadeFrom) {
        return 1;
    }
    return std::pow((1 - lifeFraction) / (1 - body.fadeFrom), 1.4f);
}

float twinkleAt(const Body& body) {
    if (body.twinkleHz <= 0) {
        return 1;
    }
    const float wave = 0.5f + 0.5f * std::sin(body.twinklePhase + 2 * std::numbers::pi_v<float> *
                                                                      body.twinkleHz * body.age);
    return 0.2f + 0.8f * wave * wave;
}

// Colour, brightness and size follow the age.
void refreshLook(Body& body) {
    Particle& look = body.look;
    if (body.age < 0) {
        look.alpha = 0;
        return;
    }
    const float f = std::clamp(body.age / body.life, 0.0f, 1.0f);
    look.colour = {mixChannel(body.startColour.r, body.endColour.r, f),
                   mixChannel(body.startColour.g, body.endColour.g, f),
                   mixChannel(body.startColour.b, body.endColour.b, f)};
    look.alpha = std::clamp(body.baseAlpha * fadeAt(body, f) * twinkleAt(body), 0.0f, 1.0f);
    look.size = look.kind == ParticleKind::Flash ? body.baseSize * (0.6f + 0.4f * f)
                                                 : body.baseSize * (1 - 0.3f * f);
}

}  // namespace

Simulation::Simulation(Show show, int width, int height, std::uint32_t seed)
    : show_(show),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      scale_(scaleFor(width_, height_)),
      rng_(seed),
      plan_(planShow(show, static_cast<float>(width_), static_cast<float>(height_), rng_)) {
    bodies_.reserve(kMaxParticles);
    visible_.reserve(kMaxParticles);
}

bool Simulation::finished() const {
    return nextLaunch_ == plan_.size() && bodies_.empty();
}

void Simulation::step(double seconds) {
    // Below this a slice moves nothing visibly; it is only rounding left over.
    constexpr double kNegligible = 1e-6;
    double left = seconds;
    while (left > kNegligible) {
        const float slice = static_cast<float>(std::min<double>(left, kLongestStep));
        advance(slice);
        left -= slice;
    }
    collectVisible();
}

void Simulation::advance(float seconds) {
    elapsed_ += seconds;
    launchDueRockets();
    for (std::size_t i = 0; i < bodies_.size();) {
        Body& body = bodies_[i];
        body.age += seconds;
        if (body.age >= body.life) {
            die(body);
            bodies_[i] = bodies_.back();
            bodies_.pop_back();
            continue;
        }
        if (body.age >= 0) {
            const float fromX = body.look.x;
            const float fromY = body.look.y;
            move(body, seconds);
            refreshLook(body);
            emitTrail(body, fromX, fromY);
        }
        ++i;
    }
    admit(born_);
}

void Simulation::launchDueRockets() {
    while (nextLaunch_ < plan_.size() && plan_[nextLaunch_].time <= elapsed_) {
        born_.push_back(makeRocket(plan_[nextLaunch_], static_cast<int>(nextLaunch_),
                                   static_cast<float>(height_), scale_));
        ++nextLaunch_;
    }
}

void Simulation::move(Body& body, float seconds) {
    Particle& look = body.look;
    const float damping = std::exp(-body.drag * seconds);
    look.vx *= damping;
    look.vy = look.vy * damping + body.gravity * seconds;
    look.x += look.vx * seconds;
    look.y += look.vy * seconds;
}

void Simulation::emitTrail(Body& body, float fromX, float fromY) {
    if (body.trail.spacing <= 0) {
        return;
    }
    const float dx = body.look.x - fromX;
    const float dy = body.look.y - fromY;
    const float flown = std::hypot(dx, dy);
    if (flown <= 0) {
        return;
    }
    body.trailDistance += flown;
    const float spacing = body.trail.spacing * trailThinning();
    // Sparks are strung evenly along the path, however far one step went.
    while (body.trailDistance >= spacing) {
        body.trailDistance -= spacing;
        const float back = body.trailDistance / flown;
        Body spark = makeTrailSpark(body, scale_, rng_);
        spark.look.x -= dx * back;
        spark.look.y -= dy * back;
        born_.push_back(spark);
    }
}

float Simulation::trailThinning() const {
    // A crowded sky spaces all trails out evenly instead of cutting the
    // newest ones off at the limit.
    constexpr std::size_t kCrowded = kMaxParticles / 2;
    constexpr std::size_t kFull = kMaxParticles - kTrailHeadroom;
    if (bodies_.size() <= kCrowded) {
        return 1;
    }
    return 1 +
           3 * static_cast<float>(bodies_.size() - kCrowded) / static_cast<float>(kFull - kCrowded);
}

void Simulation::die(const Body& body) {
    if (body.look.kind == ParticleKind::Rocket && body.launch >= 0) {
        addBurst(plan_[static_cast<std::size_t>(body.launch)], body.look.x, body.look.y, scale_,
                 rng_, born_);
    }
    if (body.crackles > 0) {
        addCrackles(body, scale_, rng_, born_);
    }
}

void Simulation::admit(std::vector<Body>& newcomers) {
    for (Body& body : newcomers) {
        const std::size_t limit =
            body.look.kind == ParticleKind::Trail ? kMaxParticles - kTrailHeadroom : kMaxParticles;
        if (bodies_.size() < limit) {
            refreshLook(body);
            bodies_.push_back(body);
        }
    }
    newcomers.clear();
}

void Simulation::collectVisible() {
    visible_.clear();
    for (const Body& body : bodies_) {
        if (body.look.alpha > 0) {
            visible_.push_back(body.look);
        }
    }
}

}  // namespace rotafor::fireworks
