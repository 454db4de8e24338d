/*
 * Caches glow images keyed by colour quantised to 16 levels, size step and brightness step. sprite
 * renders the full-brightness glow for a colour and size through render. It then derives each
 * dimmer shade by painting that image once at reduced opacity, so each colour and size is rendered
 * at most once.
 */
#include "draw/fireworks/glow_sprites.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QPainter>
#include <QRadialGradient>

namespace rotafor::fireworks {
namespace {

// Diameters grow by a quarter per step: a glow drawn at the nearest step is
// at most about a tenth off.
constexpr float kSmallestDiameter = 3;
constexpr float kStepRatio = 1.25f;
constexpr int kSteps = 22;
// Colours are kept to 16 levels per channel so that fading colours reuse a
// handful of glows.
constexpr int kLevelShift = 4;

// This rounds the log-ratio to the nearest step. A diameter of 3 pixels or less gives step 0,
// about 4.7 gives step 2, and anything from about 290 up gives the last step, 21.
int stepFor(float diameter) {
    const float steps =
        std::log(std::max(diameter, kSmallestDiameter) / kSmallestDiameter) / std::log(kStepRatio);
    return std::clamp(static_cast<int>(std::lround(steps)), 0, kSteps - 1);
}

// Step 1 gives 3.75, rounded to 4, and step 21 gives about 325.
int diameterOf(int step) {
    return static_cast<int>(
        std::lround(kSmallestDiameter * std::pow(kStepRatio, static_cast<float>(step))));
}

// This keeps the top four bits and spreads them back over 0 to 255: 200 keeps 12 and becomes 12 *
// 255 / 15 = 204.
std::uint8_t level(std::uint8_t channel) {
    const int kept = channel >> kLevelShift;
    return static_cast<std::uint8_t>(kept * 255 / ((255 >> kLevelShift)));
}

QColor withAlpha(QColor colour, float alpha) {
    colour.setAlphaF(alpha);
    return colour;
}

}  // namespace

bool GlowSprites::isVisible(float brightness) {
    // Any brightness from 1/64 up rounds to at least one of the 32 steps.
    return std::lround(brightness * kBrightnessSteps) > 0;
}

const QImage* GlowSprites::sprite(Rgb colour, float diameter, float brightness) {
    if (!isVisible(brightness)) {
        return nullptr;
    }
    const int shade =
        std::min(static_cast<int>(std::lround(brightness * kBrightnessSteps)), kBrightnessSteps);
    if (shade <= 0) {
        return nullptr;
    }
    const Rgb kept{level(colour.r), level(colour.g), level(colour.b)};
    const int step = stepFor(diameter);
    // The key holds four bits each of red, green and blue at bits 19, 15 and 11. The size step (at
    // most 21) takes five bits at bit 6, and the shade (at most 32) takes six bits at bit 0, so
    // every key is distinct.
    const auto keyOf = [&kept, step](int shadeStep) {
        return (static_cast<quint32>(kept.r >> kLevelShift) << 19) |
               (static_cast<quint32>(kept.g >> kLevelShift) << 15) |
               (static_cast<quint32>(kept.b >> kLevelShift) << 11) |
               (static_cast<quint32>(step) << 6) | static_cast<quint32>(shadeStep);
    };
    if (const auto found = cache_.find(keyOf(shade)); found != cache_.end()) {
        return &found->second;
    }
    // Dimmer shades are made from the full-brightness glow, so that glow is rendered first if it
    // is missing.
    auto full = cache_.find(keyOf(kBrightnessSteps));
    if (full == cache_.end()) {
        full = cache_.emplace(keyOf(kBrightnessSteps), render(kept, diameterOf(step))).first;
    }
    if (shade == kBrightnessSteps) {
        return &full->second;
    }
    QImage dimmed(full->second.size(), QImage::Format_ARGB32_Premultiplied);
    dimmed.fill(Qt::transparent);
    {
        QPainter painter(&dimmed);
        painter.setOpacity(static_cast<qreal>(shade) / kBrightnessSteps);
        painter.drawImage(0, 0, full->second);
    }
    // Elements of an unordered_map keep their address as the map grows, so pointers returned
    // earlier stay valid.
    return &cache_.emplace(keyOf(shade), std::move(dimmed)).first->second;
}

QImage GlowSprites::render(Rgb colour, int diameter) {
    QImage image(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QColor tint(colour.r, colour.g, colour.b);
    // The core is 80 per cent white, so pure red gives (1, 0.8, 0.8).
    const QColor hot = QColor::fromRgbF(0.2f * tint.redF() + 0.8f, 0.2f * tint.greenF() + 0.8f,
                                        0.2f * tint.blueF() + 0.8f);
    const qreal radius = diameter / 2.0;
    QRadialGradient glow(QPointF(radius, radius), radius);
    // A white-hot core inside a coloured halo that thins out quickly.
    glow.setColorAt(0.0, hot);
    glow.setColorAt(0.12, hot);
    glow.setColorAt(0.24, tint);
    glow.setColorAt(0.4, withAlpha(tint, 0.5f));
    glow.setColorAt(0.65, withAlpha(tint, 0.14f));
    glow.setColorAt(1.0, withAlpha(tint, 0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QRectF(0, 0, diameter, diameter));
    return image;
}

}  // namespace rotafor::fireworks
