/*
 * Paints the program's icon on a 256-unit grid that the painter scales to the requested side. It
 * draws the rim, then eight coloured segments, then the hub, then the pointer, so each later part
 * covers the one before. The colours come from the first wheel palette. Rim bulbs are drawn only
 * from 48 pixels up.
 */
#include "app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "wheel_palettes.h"

namespace make_resources {

namespace {

// Everything below is laid out on a 256 × 256 design grid.
constexpr double kGrid = 256;
// The centre sits 8 units below the grid's middle. The rim then spans y 26 to 246, which leaves
// room above it for the pointer's top edge at y 8.
constexpr QPointF kCentre(128, 136);
constexpr double kRimRadius = 110;
constexpr double kFaceRadius = 96;
constexpr int kSegments = 8;

void paintRim(QPainter& painter, const WheelPalette& palette, bool withBulbs) {
    // The gradient's focus is shifted 30 units up and left, and its radius is 1.6 × 110 = 176. The
    // light colour therefore falls at the upper left and darkens across the rim.
    QRadialGradient rim(kCentre - QPointF(30, 30), kRimRadius * 1.6);
    rim.setColorAt(0, palette.rimLight);
    rim.setColorAt(1, palette.rimDark);
    painter.setPen(QPen(QColor(60, 20, 0), 4));
    painter.setBrush(rim);
    painter.drawEllipse(kCentre, kRimRadius, kRimRadius);
    if (!withBulbs) {
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 250, 210));
    // (110 + 96) / 2 = 103 puts the bulbs midway across the rim band, between the face's edge and
    // the rim's edge.
    const double bulbRing = (kRimRadius + kFaceRadius) / 2;
    for (int bulb = 0; bulb < 16; ++bulb) {
        painter.save();
        painter.translate(kCentre);
        // The bulbs are 22.5° apart and offset by half a step (11.25°), so none sits at twelve
        // o'clock under the pointer.
        painter.rotate(bulb * 360.0 / 16 + 11.25);
        painter.drawEllipse(QPointF(0, -bulbRing), 4.5, 4.5);
        painter.restore();
    }
}

void paintSegments(QPainter& painter, const WheelPalette& palette) {
    const QRectF face(kCentre - QPointF(kFaceRadius, kFaceRadius),
                      QSizeF(2 * kFaceRadius, 2 * kFaceRadius));
    painter.setPen(QPen(QColor(255, 255, 255), 3));
    for (int segment = 0; segment < kSegments; ++segment) {
        // Qt counts angles anticlockwise from three o'clock in 1/16 degrees.
        const double start = 90 + 360.0 / kSegments / 2 - (segment + 1) * 360.0 / kSegments;
        painter.setBrush(palette.segments[static_cast<std::size_t>(segment)]);
        painter.drawPie(face, static_cast<int>(start * 16), 360 * 16 / kSegments);
    }
}

void paintHub(QPainter& painter, const WheelPalette& palette) {
    QRadialGradient ring(kCentre - QPointF(8, 8), 34);
    ring.setColorAt(0, palette.hubRingLight);
    ring.setColorAt(1, palette.hubRingDark);
    painter.setPen(QPen(QColor(60, 20, 0), 3));
    painter.setBrush(ring);
    painter.drawEllipse(kCentre, 28, 28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.hubFace);
    painter.drawEllipse(kCentre, 17, 17);
}

// A red pointer at twelve o'clock that reaches into the top segment.
void paintPointer(QPainter& painter) {
    QPainterPath pointer;
    // The tip (128, 66) is on the vertical through the centre. It lies 26 units inside the face
    // (top at y 40) and above the hub (top at y 108).
    pointer.moveTo(104, 8);
    pointer.lineTo(152, 8);
    pointer.lineTo(128, 66);
    pointer.closeSubpath();
    painter.setPen(QPen(QColor(90, 0, 0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(230, 20, 30));
    painter.drawPath(pointer);
}

}  // namespace

QImage paintAppIcon(int side) {
    QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // For example, side 16 scales by 0.0625, so the rim's 4-unit outline becomes a quarter of a
    // pixel.
    painter.scale(side / kGrid, side / kGrid);
    const WheelPalette& palette = wheelPalettes().front();
    paintRim(painter, palette, side >= 48);
    paintSegments(painter, palette);
    paintHub(painter, palette);
    paintPointer(painter);
    painter.end();
    return icon;
}

}  // namespace make_resources
