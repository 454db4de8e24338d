/*
 * Paints the small gear icon for the settings panel: gearOutline builds a toothed polygon, and
 * paintPanelIcon cuts a round hole out of it, fills it with a blue radial gradient and strokes it,
 * then shrinks the 64-pixel drawing to 16 × 16.
 */
#include "panel_icon.h"

#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace make_resources {

namespace {

// Drawn large and scaled down, which keeps the small teeth crisp.
constexpr int kDrawSide = 64;

// Each tooth adds four corners: two on the body circle at ±0.30 of a step and two on the tip
// circle at ±0.17. With 8 teeth a step is 45°, so a tip spans about ±7.7° and its base ±13.5°. The
// segment from one tooth's last corner to the next tooth's first forms the gap. teeth must be
// positive.
QPainterPath gearOutline(const QPointF& centre, double bodyRadius, double toothRadius, int teeth) {
    QPainterPath outline;
    const double step = 2 * std::numbers::pi / teeth;
    for (int tooth = 0; tooth < teeth; ++tooth) {
        const double middle = tooth * step;
        const std::array<std::pair<double, double>, 4> corners{
            {{middle - step * 0.30, bodyRadius},
             {middle - step * 0.17, toothRadius},
             {middle + step * 0.17, toothRadius},
             {middle + step * 0.30, bodyRadius}}};
        for (const auto& [angle, radius] : corners) {
            const QPointF point =
                centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
            if (outline.elementCount() == 0) {
                outline.moveTo(point);
            } else {
                outline.lineTo(point);
            }
        }
    }
    outline.closeSubpath();
    return outline;
}

}  // namespace

QImage paintPanelIcon() {
    QImage large(kDrawSide, kDrawSide, QImage::Format_RGB32);
    // Filling first lets the antialiased edges blend into this colour, because the RGB32 image has
    // no alpha.
    large.fill(QColor(128, 160, 128));  // the panel's own background
    QPainter painter(&large);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(32, 32);
    QPainterPath gear = gearOutline(centre, 22, 30, 8);
    QPainterPath hole;
    hole.addEllipse(centre, 9, 9);
    gear = gear.subtracted(hole);
    QRadialGradient metal(centre - QPointF(8, 8), 40);
    metal.setColorAt(0, QColor(0x6c, 0x8c, 0xe8));
    metal.setColorAt(1, QColor(0x10, 0x24, 0x80));
    painter.setPen(QPen(QColor(0, 0, 0x50), 2.5));
    painter.setBrush(metal);
    painter.drawPath(gear);
    painter.end();
    return large.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace make_resources
