#pragma once

#include <unordered_map>

#include <QImage>

#include "draw/fireworks/particle.h"

namespace rotafor::fireworks {

// Pre-rendered antialiased glows, one per colour, size step and brightness
// step, made on first use. Drawing such an image unscaled and without extra
// opacity is many times cheaper than painting an antialiased ellipse per
// particle.
class GlowSprites {
public:
    static constexpr int kBrightnessSteps = 32;

    // The glow of the colour whose diameter and brightness (0 to 1) are
    // nearest to the given ones; null when it would be too faint to see. It
    // lives as long as this object.
    const QImage* sprite(Rgb colour, float diameter, float brightness);

    int cachedCount() const { return static_cast<int>(cache_.size()); }

    // Whether a glow of that brightness is drawn at all.
    static bool isVisible(float brightness);

    static QImage render(Rgb colour, int diameter);

private:
    std::unordered_map<quint32, QImage> cache_;
};

}  // namespace rotafor::fireworks
