#include "draw/fireworks/particle_painter.h"

#include <cmath>

#include <QPainter>

#include "draw/fireworks/glow_sprites.h"

namespace rotafor::fireworks {

void paintParticles(QPainter& painter, const std::vector<Particle>& particles, GlowSprites& sprites,
                    float brightness) {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    for (const Particle& particle : particles) {
        // Brightness is baked into the glow: painter opacity would halve the speed.
        const QImage* glow =
            sprites.sprite(particle.colour, particle.size, particle.alpha * brightness);
        if (glow == nullptr) {
            continue;
        }
        // Whole-pixel positions keep the unscaled fast path of drawImage.
        const int left = static_cast<int>(std::lround(particle.x)) - glow->width() / 2;
        const int top = static_cast<int>(std::lround(particle.y)) - glow->height() / 2;
        painter.drawImage(left, top, *glow);
    }
    painter.restore();
}

}  // namespace rotafor::fireworks
