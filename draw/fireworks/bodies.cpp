/*
 * Builds the particles of a fireworks show: rockets that rise to their bursting point, the flash
 * and stars of each burst, trail sparks shed by a moving body, and the crackle sparks of a dying
 * star. Each burst kind picks a StarRecipe, and throwStars turns every direction from the shape
 * helpers into one Body. Distances, speeds and gravities are scaled by Scale::motion and sizes by
 * Scale::size, while drag and lifetimes stay unscaled. Every random choice comes from the caller's
 * engine, and every new body is appended to the caller's vector.
 */
#include "draw/fireworks/bodies.h"

#include <cmath>

#include "draw/fireworks/burst_shapes.h"
#include "draw/fireworks/random.h"

namespace rotafor::fireworks {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kSparkWhite{255, 250, 225};
constexpr Rgb kSparkGold{255, 200, 90};
constexpr Rgb kEmberOrange{255, 110, 30};
constexpr Rgb kRocketGlow{255, 230, 180};
constexpr Rgb kRocketSparks{255, 170, 70};

// Linear blend rounded to the nearest integer, where t = 0 gives a and t = 1 gives b; for example,
// a = 0, b = 255 and t = 0.55 gives lround(140.25) = 140.
std::uint8_t mixChannel(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(
        std::lround(static_cast<float>(a) * (1 - t) + static_cast<float>(b) * t));
}

// Blends each channel separately; for makeFlash's glare, a red of 100 moved 0.55 toward white
// becomes 45 + 140.25, which rounds to 185.
Rgb mix(Rgb a, Rgb b, float t) {
    return {mixChannel(a.r, b.r, t), mixChannel(a.g, b.g, t), mixChannel(a.b, b.b, t)};
}

// A trail of sparks in the colour of their parent; spacing and gravity in
// design pixels.
TrailStyle trailOf(float spacing, float life, float sizeRatio, float alpha, float gravity,
                   float drag) {
    TrailStyle style;
    style.spacing = spacing;
    style.life = life;
    style.sizeRatio = sizeRatio;
    style.alpha = alpha;
    style.gravity = gravity;
    style.drag = drag;
    return style;
}

// Defaults that each burst recipe overrides in part; a twinkleHz of 0 means the stars do not
// twinkle, and crackles is how many sparks addCrackles throws for each star.
struct StarRecipe {
    float speed = 300;  // design pixels per second
    float drag = 1.6f;
    float gravity = 180;
    float life = 1.7f;
    float lifeJitter = 0.12f;
    float size = 16;
    float fadeFrom = 0.55f;
    float twinkleHz = 0;
    int crackles = 0;
    TrailStyle trail;  // gravity in design pixels
};

// Makes one star per direction, with a velocity of direction times speed, so a direction's length
// scales how fast that star flies. The speed is jittered by 4% and then scaled by motion, and the
// trail's spacing and gravity are scaled here because recipes give them in design pixels. Each
// star's trail distance starts at a random point within one spacing.
void throwStars(const std::vector<Vec2>& directions, float x, float y, const StarRecipe& recipe,
                Rgb colour, Rgb endColour, Scale scale, std::mt19937& rng, std::vector<Body>& out) {
    for (const Vec2& direction : directions) {
        Body star;
        const float speed = jitter(rng, recipe.speed, 0.04f) * scale.motion;
        star.look = {x,      y, direction.x * speed,      direction.y * speed,
                     colour, 1, recipe.size * scale.size, ParticleKind::Star};
        star.startColour = colour;
        star.endColour = endColour;
        star.life = jitter(rng, recipe.life, recipe.lifeJitter);
        star.baseSize = recipe.size * scale.size;
        star.drag = recipe.drag;
        star.gravity = recipe.gravity * scale.motion;
        star.fadeFrom = recipe.fadeFrom;
        star.twinkleHz = recipe.twinkleHz > 0 ? jitter(rng, recipe.twinkleHz, 0.3f) : 0;
        star.twinklePhase = randomAngle(rng);
        star.trail = recipe.trail;
        star.trail.spacing *= scale.motion;
        star.trail.gravity *= scale.motion;
        star.trailDistance = uniform(rng, 0, star.trail.spacing);
        star.crackles = recipe.crackles;
        out.push_back(star);
    }
}

// A still glare of 170 design pixels at 0.85 alpha, mixed 55% of the way toward white and lasting
// 0.22 seconds, which addBurst pushes ahead of the stars.
Body makeFlash(float x, float y, Rgb colour, float sizeScale) {
    Body flash;
    const Rgb glare = mix(colour, kWhite, 0.55f);
    flash.look = {x, y, 0, 0, glare, 0.85f, 170 * sizeScale, ParticleKind::Flash};
    flash.startColour = glare;
    flash.endColour = glare;
    flash.life = 0.22f;
    flash.baseSize = 170 * sizeScale;
    flash.baseAlpha = 0.85f;
    flash.fadeFrom = 0;
    return flash;
}

// Takes fresh random numbers on each call: a speed of 470 to 540, and a 30% chance of twinkling at
// 18 Hz.
StarRecipe peony(std::mt19937& rng) {
    StarRecipe recipe;
    recipe.speed = uniform(rng, 470, 540);
    recipe.drag = 1.7f;
    recipe.size = 24;
    recipe.twinkleHz = uniform(rng, 0, 1) < 0.3f ? 18.0f : 0.0f;
    recipe.trail = trailOf(12, 0.32f, 0.55f, 0.55f, 40, 3);
    return recipe;
}

StarRecipe willow() {
    StarRecipe recipe;
    recipe.speed = 430;
    recipe.drag = 2.2f;
    recipe.gravity = 120;
    recipe.life = 2.9f;
    recipe.lifeJitter = 0.1f;
    recipe.size = 18;
    recipe.fadeFrom = 0.6f;
    recipe.trail = trailOf(5, 1.0f, 0.8f, 0.8f, 55, 2.5f);
    return recipe;
}

// Starts from willow, so it keeps willow's gravity, fade and life jitter; its trail sparks use
// their own spark-white colour and twinkle at 24 Hz instead of following the star's colour.
StarRecipe brocade() {
    StarRecipe recipe = willow();
    recipe.speed = 470;
    recipe.drag = 1.9f;
    recipe.life = 2.2f;
    recipe.size = 19;
    recipe.trail = trailOf(6, 0.75f, 0.6f, 0.8f, 70, 2.5f);
    recipe.trail.twinkleHz = 24;
    recipe.trail.ownColour = true;
    recipe.trail.colour = kSparkWhite;
    return recipe;
}

// The life jitter of only 0.04 keeps the stars of a ring, heart or five-point star ending close
// together, so the outline holds; each star leaves 3 crackles.
StarRecipe shapeStar() {
    StarRecipe recipe;
    recipe.speed = 400;
    recipe.drag = 1.5f;
    recipe.gravity = 150;
    recipe.life = 1.75f;
    recipe.lifeJitter = 0.04f;
    recipe.size = 24;
    recipe.fadeFrom = 0.7f;
    recipe.crackles = 3;
    recipe.trail = trailOf(10, 0.2f, 0.55f, 0.4f, 20, 3);
    return recipe;
}

// Shares shapeStar's drag, gravity and fade, but gets 6 crackles and no trail, because an empty
// TrailStyle replaces the one it inherited.
StarRecipe crackleBall() {
    StarRecipe recipe = shapeStar();
    recipe.speed = 380;
    recipe.life = 1.35f;
    recipe.lifeJitter = 0.15f;
    recipe.size = 20;
    recipe.crackles = 6;
    recipe.trail = {};
    return recipe;
}

}  // namespace

// The start sits 8 scaled pixels below the screen's bottom edge. With a start speed of
// 2·rise/flight and a constant gravity of −2·rise/flight², the rocket covers exactly the rise and
// reaches zero speed at t = flight. For example, with screen height 1000, burstY 300 and flight
// 1.5, rise is −708, vy is −944 and gravity is about 629.3.
Body makeRocket(const Launch& launch, int launchIndex, float screenHeight, Scale scale) {
    Body rocket;
    const float startY = screenHeight + 8 * scale.motion;
    const float rise = launch.burstY - startY;  // negative: upwards
    const float flight = launch.flightSeconds;
    rocket.look = {launch.launchX,
                   startY,
                   (launch.burstX - launch.launchX) / flight,
                   2 * rise / flight,
                   kRocketGlow,
                   1,
                   14 * scale.size,
                   ParticleKind::Rocket};
    rocket.startColour = kRocketGlow;
    rocket.endColour = kRocketGlow;
    rocket.life = flight;
    rocket.baseSize = 14 * scale.size;
    // Slows down steadily and stands still at the bursting point.
    rocket.gravity = -2 * rise / (flight * flight);
    rocket.fadeFrom = 1;
    // Willow and brocade rockets leave a longer-lived trail that twinkles at 20 Hz; the trail's
    // spacing and gravity are scaled here directly, not in throwStars.
    const bool golden = launch.burst == BurstKind::Willow || launch.burst == BurstKind::Brocade;
    rocket.trail =
        trailOf(5 * scale.motion, golden ? 0.6f : 0.4f, 0.75f, 0.65f, 60 * scale.motion, 3);
    rocket.trail.twinkleHz = golden ? 20.0f : 0.0f;
    rocket.trail.ownColour = true;
    rocket.trail.colour = kRocketSparks;
    // Records which launch this rocket belongs to.
    rocket.launch = launchIndex;
    return rocket;
}

void addBurst(const Launch& launch, float x, float y, Scale scale, std::mt19937& rng,
              std::vector<Body>& out) {
    out.push_back(makeFlash(x, y, launch.primary, scale.size));
    // Both angles are drawn for every burst kind. roll turns rings to any angle, while uprightRoll
    // stays within ±0.25 rad so hearts and five-point stars remain nearly upright.
    const float roll = randomAngle(rng);
    const float uprightRoll = uniform(rng, -0.25f, 0.25f);
    const Rgb primary = launch.primary;
    const Rgb secondary = launch.secondary;
    switch (launch.burst) {
        case BurstKind::Peony:
            throwStars(sphereDirections(rng, 90), x, y, peony(rng), primary, primary, scale, rng,
                       out);
            break;
        case BurstKind::PeonyWithPistil: {
            throwStars(sphereDirections(rng, 80), x, y, peony(rng), primary, primary, scale, rng,
                       out);
            // The pistil is an inner sphere in the secondary colour, with a fresh peony speed cut
            // to 45% (500 becomes 225), a 1.3-second life and no trail.
            StarRecipe pistil = peony(rng);
            pistil.speed *= 0.45f;
            pistil.life = 1.3f;
            pistil.size = 20;
            pistil.trail = {};
            throwStars(sphereDirections(rng, 40), x, y, pistil, secondary, secondary, scale, rng,
                       out);
            break;
        }
        case BurstKind::Willow:
            throwStars(sphereDirections(rng, 40), x, y, willow(), primary, kEmberOrange, scale, rng,
                       out);
            break;
        case BurstKind::Brocade:
            throwStars(sphereDirections(rng, 48), x, y, brocade(), primary, kEmberOrange, scale,
                       rng, out);
            break;
        case BurstKind::Ring:
            throwStars(ringDirections(48, uniform(rng, 0, 1.1f), roll), x, y, shapeStar(), primary,
                       primary, scale, rng, out);
            break;
        case BurstKind::DoubleRing:
            throwStars(ringDirections(40, uniform(rng, 0.9f, 1.2f), roll), x, y, shapeStar(),
                       primary, primary, scale, rng, out);
            // The second ring is turned a further quarter turn from the first and drawn in the
            // secondary colour.
            throwStars(ringDirections(40, uniform(rng, 0.9f, 1.2f), roll + 1.5708f), x, y,
                       shapeStar(), secondary, secondary, scale, rng, out);
            break;
        case BurstKind::Heart:
            throwStars(heartDirections(64, uprightRoll), x, y, shapeStar(), primary, primary, scale,
                       rng, out);
            break;
        case BurstKind::FivePointStar:
            throwStars(fivePointStarDirections(70, uprightRoll), x, y, shapeStar(), primary,
                       primary, scale, rng, out);
            break;
        case BurstKind::CrackleBall:
            throwStars(sphereDirections(rng, 70), x, y, crackleBall(), primary, primary, scale, rng,
                       out);
            break;
    }
}

// Each spark appears within 1.5 scaled pixels of its parent and takes 12% of the parent's velocity
// plus up to 18 scaled pixels per second of random drift. Its gravity is not scaled again, because
// the parent's trail style already holds scaled values.
Body makeTrailSpark(const Body& parent, Scale scale, std::mt19937& rng) {
    const TrailStyle& style = parent.trail;
    Body spark;
    const Rgb colour = style.ownColour ? style.colour : parent.look.colour;
    const float size = parent.baseSize * style.sizeRatio;
    spark.look = {parent.look.x + uniform(rng, -1.5f, 1.5f) * scale.motion,
                  parent.look.y + uniform(rng, -1.5f, 1.5f) * scale.motion,
                  parent.look.vx * 0.12f + uniform(rng, -18, 18) * scale.motion,
                  parent.look.vy * 0.12f + uniform(rng, -18, 18) * scale.motion,
                  colour,
                  style.alpha,
                  size,
                  ParticleKind::Trail};
    spark.startColour = colour;
    // Without a colour of its own, the spark follows the parent's end colour, so a willow's trail
    // also turns toward ember orange.
    spark.endColour = style.ownColour ? colour : parent.endColour;
    spark.life = jitter(rng, style.life, 0.25f);
    spark.baseSize = size;
    // A fading star leaves a fading trail.
    spark.baseAlpha = style.alpha * parent.look.alpha / parent.baseAlpha;
    spark.drag = style.drag;
    spark.gravity = style.gravity;
    spark.fadeFrom = 0;
    spark.twinkleHz = style.twinkleHz > 0 ? jitter(rng, style.twinkleHz, 0.3f) : 0;
    spark.twinklePhase = randomAngle(rng);
    return spark;
}

// Throws one spark per crackle in alternating colours starting with white, so 3 crackles give
// white, gold, white. Each spark keeps 30% of the dying star's velocity and adds 30 to 140 scaled
// pixels per second in a random direction.
void addCrackles(const Body& dying, Scale scale, std::mt19937& rng, std::vector<Body>& out) {
    for (int i = 0; i < dying.crackles; ++i) {
        Body spark;
        const Rgb colour = (i % 2 == 0) ? kSparkWhite : kSparkGold;
        const float angle = randomAngle(rng);
        const float speed = uniform(rng, 30, 140) * scale.motion;
        spark.look = {dying.look.x,
                      dying.look.y,
                      dying.look.vx * 0.3f + std::cos(angle) * speed,
                      dying.look.vy * 0.3f + std::sin(angle) * speed,
                      colour,
                      0,
                      14 * scale.size,
                      ParticleKind::Crackle};
        spark.startColour = colour;
        spark.endColour = colour;
        // Sparks pop one after another, not all at once.
        spark.age = -uniform(rng, 0, 0.25f);
        spark.life = uniform(rng, 0.08f, 0.22f);
        spark.baseSize = 14 * scale.size;
        spark.drag = 3;
        spark.gravity = 100 * scale.motion;
        spark.fadeFrom = 0.3f;
        spark.twinkleHz = uniform(rng, 25, 40);
        spark.twinklePhase = randomAngle(rng);
        out.push_back(spark);
    }
}

}  // namespace rotafor::fireworks
