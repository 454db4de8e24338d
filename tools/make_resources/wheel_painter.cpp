/*
 * Paints a wheel style picture from a WheelPalette. paintWheel scales the painter so the drawing
 * works in a kWheelSide-unit square. It then paints layers in a fixed order, each over the last:
 * the rim, eight shaded segments with light rays, the spokes and rim edges, the bulbs on the rim
 * ring, and the hub. The neonDividers flag switches the rim, spokes, bulb halos and hub edge from
 * a shiny metal look to glowing strokes drawn by glow.
 */
#include "wheel_painter.h"

#include <QConicalGradient>
#include <QPainter>
#include <QRadialGradient>

#include "geometry.h"

namespace make_resources {

namespace {

// Radii in drawing units: the rim ring runs from 182 to 200, the bulbs sit at 191 between them,
// and the hub ring spans 48 to 58.
constexpr double kOuterRadius = 200.0;
constexpr double kRimInnerRadius = 182.0;
constexpr double kBulbRingRadius = 191.0;
constexpr double kBulbRadius = 5.5;
constexpr int kBulbCount = 24;
constexpr double kHubRadius = 58.0;
constexpr double kHubFaceRadius = 48.0;

QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// Alternating light and dark stops round the circle read as polished metal.
QConicalGradient metalGradient(const QColor& light, const QColor& dark) {
    // Nine stops at eighths, starting at 60°. Stops 0 and 8 are both light, so the colour meets
    // itself without a seam where the sweep wraps.
    QConicalGradient gradient(kWheelCentre, 60.0);
    for (int stop = 0; stop <= 8; ++stop) {
        gradient.setColorAt(stop / 8.0, stop % 2 == 0 ? light : dark);
    }
    return gradient;
}

void strokeCircle(QPainter& painter, double radius, const QColor& colour, double width) {
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circleBox(radius));
}

// A neon tube: wide faint strokes under a narrow bright one and a white core.
template <typename Draw>
void glow(QPainter& painter, const QColor& colour, double coreWidth, Draw draw) {
    // Each layer is a (width factor, alpha) pair. For coreWidth 2.2 the pens are 11, 6.16 and 2.2
    // wide at alpha 40, 90 and 255, followed by a white core 0.88 wide. draw runs four times with
    // glow's pen, so it must not set a pen itself.
    const std::array<std::pair<double, int>, 3> layers{{{5.0, 40}, {2.8, 90}, {1.0, 255}}};
    for (const auto& [widthFactor, alpha] : layers) {
        painter.setPen(
            QPen(withAlpha(colour, alpha), coreWidth * widthFactor, Qt::SolidLine, Qt::RoundCap));
        draw();
    }
    painter.setPen(QPen(withAlpha(Qt::white, 200), coreWidth * 0.4, Qt::SolidLine, Qt::RoundCap));
    draw();
}

void paintRim(QPainter& painter, const WheelPalette& palette) {
    painter.setPen(Qt::NoPen);
    // The neon rim is a plain radial gradient that stays rimLight out to 85% of the radius and
    // darkens to rimDark at the edge, with no edge strokes.
    if (palette.neonDividers) {
        QRadialGradient dark(kWheelCentre, kOuterRadius);
        dark.setColorAt(0.85, palette.rimLight);
        dark.setColorAt(1.0, palette.rimDark);
        painter.setBrush(dark);
        painter.drawEllipse(circleBox(kOuterRadius));
        return;
    }
    painter.setBrush(metalGradient(palette.rimLight, palette.rimDark));
    painter.drawEllipse(circleBox(kOuterRadius));
    strokeCircle(painter, kOuterRadius - 0.8, palette.rimDark.darker(130), 1.6);
    strokeCircle(painter, kOuterRadius - 2.6, withAlpha(palette.rimLight.lighter(115), 170), 1.0);
}

void paintSegments(QPainter& painter, const WheelPalette& palette) {
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < palette.segments.size(); ++i) {
        const QColor& base = palette.segments[i];
        QRadialGradient shading(kWheelCentre, kRimInnerRadius);
        shading.setColorAt(0.0, base.lighter(135));
        shading.setColorAt(0.5, base);
        shading.setColorAt(1.0, base.darker(115));
        painter.setBrush(shading);
        // Segment i covers bearings (i − 1) × 45 to i × 45, so segment 0 spans −45 to 0 and
        // segment 7 spans 270 to 315.
        const double from = (static_cast<double>(i) - 1.0) * 45.0;
        painter.drawPath(pieSlice(kRimInnerRadius, from, from + 45.0));
    }
    // Light rays fanning out inside each segment.
    for (int ray = 0; ray < 32; ++ray) {
        // Every fourth ray falls on a multiple of 45°, where a spoke goes, so it is skipped. Each
        // segment gets three rays, at 11.25°, 22.5° and 33.75° into it.
        if (ray % 4 == 0) {
            continue;
        }
        const double bearing = ray * 11.25;
        painter.setPen(QPen(withAlpha(Qt::white, 28), 5.0, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(polar(kHubRadius, bearing), polar(kRimInnerRadius - 4.0, bearing));
    }
    // Shade the segments towards the rim so the rim stands out.
    QRadialGradient depth(kWheelCentre, kRimInnerRadius);
    // Transparent out to 80% of the inner radius (about 146), so only the outer band next to the
    // rim is darkened; neon styles darken it twice as much.
    depth.setColorAt(0.8, withAlpha(Qt::black, 0));
    depth.setColorAt(1.0, withAlpha(Qt::black, palette.neonDividers ? 140 : 70));
    painter.setPen(Qt::NoPen);
    painter.setBrush(depth);
    painter.drawEllipse(circleBox(kRimInnerRadius));
}

void paintSpokes(QPainter& painter, const WheelPalette& palette) {
    const auto drawSpokes = [&painter] {
        for (int i = 0; i < 8; ++i) {
            painter.drawLine(polar(kHubRadius, i * 45.0), polar(kRimInnerRadius, i * 45.0));
        }
    };
    if (palette.neonDividers) {
        glow(painter, palette.divider, 2.2, drawSpokes);
        // The neon style uses the first bulb colour for the inner rim edge, so bulbs must not be
        // empty.
        glow(painter, palette.bulbs.front(), 1.6,
             [&painter] { painter.drawEllipse(circleBox(kRimInnerRadius)); });
        glow(painter, palette.divider, 1.4,
             [&painter] { painter.drawEllipse(circleBox(kOuterRadius - 2.0)); });
        return;
    }
    // A wider, faint black stroke under the divider-coloured one leaves a dark edge one unit wide
    // on each side of every spoke.
    painter.setPen(QPen(withAlpha(Qt::black, 70), 4.6, Qt::SolidLine, Qt::FlatCap));
    drawSpokes();
    painter.setPen(QPen(palette.divider, 2.6, Qt::SolidLine, Qt::FlatCap));
    drawSpokes();
    strokeCircle(painter, kRimInnerRadius + 0.5, palette.rimDark.darker(140), 2.4);
    strokeCircle(painter, kRimInnerRadius - 1.2, palette.divider, 1.4);
}

void paintBulb(QPainter& painter, const QPointF& centre, const QColor& colour, bool neon) {
    painter.setPen(Qt::NoPen);
    // The halo reaches twice the bulb radius (11) and fades to transparent; metal styles also add
    // a dark socket just outside the bulb.
    QRadialGradient halo(centre, kBulbRadius * 2.0);
    halo.setColorAt(0.0, withAlpha(colour, neon ? 190 : 150));
    halo.setColorAt(1.0, withAlpha(colour, 0));
    painter.setBrush(halo);
    painter.drawEllipse(centre, kBulbRadius * 2.0, kBulbRadius * 2.0);
    if (!neon) {
        painter.setBrush(QColor(0x40, 0x2a, 0x10, 160));
        painter.drawEllipse(centre, kBulbRadius + 1.1, kBulbRadius + 1.1);
    }
    // The focal point up and to the left puts the white highlight off centre.
    QRadialGradient body(centre, kBulbRadius, centre - QPointF(1.6, 1.6));
    body.setColorAt(0.0, Qt::white);
    body.setColorAt(0.45, colour.lighter(115));
    body.setColorAt(1.0, colour.darker(135));
    painter.setBrush(body);
    painter.drawEllipse(centre, kBulbRadius, kBulbRadius);
}

void paintBulbs(QPainter& painter, const WheelPalette& palette) {
    for (int i = 0; i < kBulbCount; ++i) {
        // Colours cycle round the 24 bulbs at 15° steps; with three colours the sequence repeats
        // eight times. bulbs must not be empty.
        const QColor& colour = palette.bulbs[static_cast<std::size_t>(i) % palette.bulbs.size()];
        paintBulb(painter, polar(kBulbRingRadius, i * 360.0 / kBulbCount), colour,
                  palette.neonDividers);
    }
}

void paintHub(QPainter& painter, const WheelPalette& palette) {
    painter.setPen(Qt::NoPen);
    // The shadow is 8 larger than the hub and moved down 3; it is opaque to 80% of its radius and
    // fades beyond.
    QRadialGradient shadow(kWheelCentre + QPointF(0, 3), kHubRadius + 8.0);
    shadow.setColorAt(0.8, withAlpha(Qt::black, 110));
    shadow.setColorAt(1.0, withAlpha(Qt::black, 0));
    painter.setBrush(shadow);
    painter.drawEllipse(QRectF(circleBox(kHubRadius + 8.0)).translated(0, 3));

    painter.setBrush(metalGradient(palette.hubRingLight, palette.hubRingDark));
    painter.drawEllipse(circleBox(kHubRadius));
    for (int i = 0; i < 16; ++i) {
        // Sixteen studs sit on radius 53, midway between the hub ring and the face, offset by
        // 11.25° so none falls on a 45° spoke bearing.
        const QPointF stud = polar((kHubRadius + kHubFaceRadius) / 2.0, i * 22.5 + 11.25);
        QRadialGradient studShine(stud, 2.2, stud - QPointF(0.7, 0.7));
        studShine.setColorAt(0.0, Qt::white);
        studShine.setColorAt(1.0, palette.hubRingDark);
        painter.setBrush(studShine);
        painter.drawEllipse(stud, 2.0, 2.0);
    }

    // The gradient is centred 14 above the hub centre with 1.3 times the face radius, so the white
    // spot sits high on the face.
    QRadialGradient face(kWheelCentre - QPointF(0, 14), kHubFaceRadius * 1.3);
    face.setColorAt(0.0, Qt::white);
    face.setColorAt(0.6, palette.hubFace);
    face.setColorAt(1.0, palette.hubFace.darker(110));
    painter.setBrush(face);
    painter.drawEllipse(circleBox(kHubFaceRadius));
    if (palette.neonDividers) {
        glow(painter, palette.divider, 1.4,
             [&painter] { painter.drawEllipse(circleBox(kHubRadius)); });
    }
    strokeCircle(painter, kHubFaceRadius, palette.hubRingDark, 1.2);
    strokeCircle(painter, kHubRadius - 0.5, palette.hubRingDark.darker(120), 1.0);
}

}  // namespace

QImage paintWheel(const WheelPalette& palette) {
    QImage image(palette.pixelSize, QImage::Format_RGB32);
    // This fill shows in the corners outside the rim circle.
    image.fill(palette.rimDark);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(palette.pixelSize.width() / kWheelSide, palette.pixelSize.height() / kWheelSide);
    paintRim(painter, palette);
    paintSegments(painter, palette);
    paintSpokes(painter, palette);
    paintBulbs(painter, palette);
    paintHub(painter, palette);
    return image;
}

}  // namespace make_resources
