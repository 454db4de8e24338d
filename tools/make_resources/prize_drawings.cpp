/*
 * Draws the four prize pictures used by the prize cards, each in painter coordinates inside a 100
 * × 100 box: a television with a landscape on its screen, a bicycle, a wrapped gift box with a bow
 * and sparkles, and a tilted phone with an app grid. Each function sets its own pen and brush.
 * Shapes are painted back to front, so later ones cover earlier ones. vertical builds the shared
 * top-to-bottom gradients, and drawWheel draws one bicycle wheel.
 */
#include "prize_drawings.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "geometry.h"

namespace make_resources {

namespace {

// The gradient runs along y in the painter's current coordinates, so top and bottom should match
// the shape it fills.
QLinearGradient vertical(double top, double bottom, const QColor& from, const QColor& to) {
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

// Spokes are drawn first so the 4.2-wide tyre covers their outer ends; the 12 spokes are spaced
// 30° apart and reach radius − 2. polar works round kWheelCentre, so subtracting kWheelCentre
// leaves an offset that is then re-anchored at hub.
void drawWheel(QPainter& painter, const QPointF& hub, double radius) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xb8, 0xc0, 0xc8), 0.8));
    for (int spoke = 0; spoke < 12; ++spoke) {
        const QPointF tip = polar(radius - 2, spoke * 30.0) - kWheelCentre;
        painter.drawLine(hub, hub + tip);
    }
    painter.setPen(QPen(QColor(0x1c, 0x1c, 0x1c), 4.2));
    painter.drawEllipse(hub, radius, radius);
    painter.setPen(QPen(QColor(0xd8, 0xdd, 0xe2), 1.2));
    painter.drawEllipse(hub, radius - 2.6, radius - 2.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x90, 0x98, 0xa0));
    painter.drawEllipse(hub, 2.5, 2.5);
}

}  // namespace

void drawTelevision(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    // Stand.
    QPainterPath stand;
    // A trapezoid 12 wide at the top (44–56) and 24 at the foot (38–62), sitting under the
    // cabinet, which ends at y 76.
    stand.moveTo(44, 74);
    stand.lineTo(56, 74);
    stand.lineTo(62, 84);
    stand.lineTo(38, 84);
    stand.closeSubpath();
    painter.setBrush(vertical(74, 84, QColor(0x60, 0x64, 0x6c), QColor(0x2a, 0x2c, 0x30)));
    painter.drawPath(stand);
    painter.setBrush(QColor(0x22, 0x24, 0x28));
    painter.drawRoundedRect(QRectF(28, 83, 44, 5), 2.5, 2.5);
    // Cabinet and screen.
    painter.setBrush(vertical(12, 76, QColor(0x44, 0x46, 0x4e), QColor(0x10, 0x10, 0x14)));
    painter.drawRoundedRect(QRectF(3, 12, 94, 64), 5, 5);
    // The screen sits 5 in from the cabinet on every side (8–92 by 17–69).
    const QRectF screen(8, 17, 84, 52);
    painter.setBrush(vertical(17, 69, QColor(0x2f, 0x9b, 0xf0), QColor(0xbf, 0xeb, 0xff)));
    painter.drawRect(screen);
    painter.save();
    // The clip keeps the sun, hills and glare inside the screen. restore removes it before the
    // power light, which lies on the bezel below the screen.
    painter.setClipRect(screen);
    QRadialGradient sun(QPointF(72, 32), 11);
    sun.setColorAt(0, QColor(0xff, 0xf6, 0xb0));
    sun.setColorAt(0.6, QColor(0xff, 0xc8, 0x2a));
    sun.setColorAt(1, QColor(0xff, 0xc8, 0x2a, 0));
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(72, 32), 11, 11);
    // Both hills close along y 69, the screen's bottom edge; the near hill is drawn second so it
    // overlaps the far one.
    QPainterPath farHill(QPointF(8, 58));
    farHill.cubicTo(30, 38, 52, 44, 92, 54);
    farHill.lineTo(92, 69);
    farHill.lineTo(8, 69);
    painter.setBrush(QColor(0x3f, 0xa8, 0x4a));
    painter.drawPath(farHill);
    QPainterPath nearHill(QPointF(8, 66));
    nearHill.cubicTo(40, 52, 64, 56, 92, 62);
    nearHill.lineTo(92, 69);
    nearHill.lineTo(8, 69);
    painter.setBrush(QColor(0x2a, 0x7e, 0x34));
    painter.drawPath(nearHill);
    // A glare across the glass.
    QPainterPath glare(QPointF(8, 17));
    glare.lineTo(40, 17);
    glare.lineTo(18, 69);
    glare.lineTo(8, 69);
    painter.setBrush(QColor(255, 255, 255, 45));
    painter.drawPath(glare);
    painter.restore();
    painter.setBrush(QColor(0xff, 0x3b, 0x30));
    painter.drawEllipse(QPointF(90, 72.5), 1.2, 1.2);
}

void drawBicycle(QPainter& painter) {
    const QPointF rearHub(24, 64);
    const QPointF frontHub(77, 64);
    const QPointF bracket(47, 64);
    const QPointF seatTop(40, 36);
    const QPointF headTop(68, 34);
    const QPointF headBottom(71, 44);
    // Wheels go first so the frame tubes are drawn over them.
    drawWheel(painter, rearHub, 19);
    drawWheel(painter, frontHub, 19);
    QPen frame(QColor(0xe5, 0x2d, 0x27), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    // One closed polyline, rear hub → bracket → seat top → rear hub, draws three tubes of the
    // frame as a triangle.
    painter.drawPolyline(QPolygonF{rearHub, bracket, seatTop, rearHub});
    // This tube starts just below seatTop, at (41, 40).
    painter.drawLine(QPointF(41, 40), headTop);
    painter.drawLine(bracket, headBottom);
    painter.setPen(QPen(QColor(0x9a, 0xa2, 0xaa), 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(headTop, frontHub);
    painter.drawLine(seatTop, QPointF(38.6, 30));
    painter.drawLine(headTop, QPointF(66, 25));
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 3.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(64, 25), QPointF(74, 24));
    // Saddle and chain ring.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x24, 0x24, 0x24));
    // Two curves between (30, 28) and (47, 29) enclose the saddle shape.
    QPainterPath saddle(QPointF(30, 28));
    saddle.cubicTo(36, 25, 44, 26, 47, 29);
    saddle.cubicTo(42, 31, 35, 31, 30, 28);
    painter.drawPath(saddle);
    painter.setPen(QPen(QColor(0x50, 0x54, 0x5a), 1.6));
    painter.setBrush(QColor(0xc8, 0xcc, 0xd0));
    painter.drawEllipse(bracket, 5.0, 5.0);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.0));
    // Two lines run from the top and bottom of the 5-radius ring to just above and below the rear
    // hub, standing for the chain.
    painter.drawLine(bracket + QPointF(0, -5), rearHub + QPointF(0, -2));
    painter.drawLine(bracket + QPointF(0, 5), rearHub + QPointF(0, 2));
}

void drawGiftBox(QPainter& painter) {
    const QColor gold(0xff, 0xd2, 0x3a);
    const QColor goldDark(0xc8, 0x8a, 0x10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vertical(46, 94, QColor(0xe8, 0x2a, 0x4a), QColor(0x9c, 0x0c, 0x2a)));
    // The box body is 66 wide. The lid drawn next is 10 wider and overlaps its top, and the dark
    // strip at y 48 shades the body just under the lid.
    painter.drawRect(QRectF(17, 46, 66, 48));
    painter.setBrush(vertical(34, 48, QColor(0xff, 0x4a, 0x66), QColor(0xc0, 0x16, 0x38)));
    painter.drawRoundedRect(QRectF(12, 34, 76, 14), 2, 2);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawRect(QRectF(17, 48, 66, 3));
    painter.setBrush(vertical(34, 94, gold, goldDark));
    // A vertical ribbon 12 wide, centred on x 50 and running from the lid top to the box bottom.
    painter.drawRect(QRectF(44, 34, 12, 60));
    // Bow: two loops and two tails round a knot.
    painter.setPen(QPen(goldDark, 1.4));
    // side −1 draws the left half of the bow and +1 the right, mirroring the loop's offset, tilt,
    // inner shadow and tail.
    for (const double side : {-1.0, 1.0}) {
        painter.save();
        // Loops are centred 11 either side of x 50 at y 27 and tilted 28° in opposite directions;
        // save and restore keep one side's transform from reaching the other.
        painter.translate(50 + side * 11, 27);
        painter.rotate(side * -28);
        QRadialGradient shine(QPointF(0, -2), 12);
        shine.setColorAt(0, QColor(0xff, 0xf1, 0xa8));
        shine.setColorAt(1, gold);
        painter.setBrush(shine);
        painter.drawEllipse(QPointF(0, 0), 12, 7);
        painter.setBrush(goldDark);
        // The dark inner ellipse is pushed 2 towards the knot.
        painter.drawEllipse(QPointF(side * -2, 0.5), 5, 2.5);
        painter.restore();
        QPainterPath tail(QPointF(50, 34));
        tail.lineTo(50 + side * 14, 47);
        tail.lineTo(50 + side * 8, 48);
        tail.closeSubpath();
        painter.setBrush(gold);
        painter.drawPath(tail);
    }
    // The knot goes on last so it covers the inner ends of both loops and the tops of the tails.
    QRadialGradient knot(QPointF(48.5, 30.5), 6);
    knot.setColorAt(0, QColor(0xff, 0xf1, 0xa8));
    knot.setColorAt(1, goldDark);
    painter.setBrush(knot);
    painter.drawEllipse(QPointF(50, 32), 5.5, 5);
    // Sparkles.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xfa, 0xd0));
    for (const QPointF& at : {QPointF(12, 16), QPointF(88, 22), QPointF(92, 66)}) {
        // Four quadratic curves run from point to point, each bent towards the centre, giving a
        // four-pointed star of radius 5 with concave sides.
        QPainterPath star(at + QPointF(0, -5));
        star.quadTo(at, at + QPointF(5, 0));
        star.quadTo(at, at + QPointF(0, 5));
        star.quadTo(at, at + QPointF(-5, 0));
        star.quadTo(at, at + QPointF(0, -5));
        painter.drawPath(star);
    }
}

void drawMobilePhone(QPainter& painter) {
    painter.save();
    // Translating, rotating and translating back turns the phone by −12° about (50, 50), the
    // middle of the box.
    painter.translate(50, 50);
    painter.rotate(-12);
    painter.translate(-50, -50);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    // The shadow is the body shape offset by (3, 4) and drawn first.
    painter.drawRoundedRect(QRectF(33, 8, 40, 88), 8, 8);
    painter.setBrush(vertical(4, 92, QColor(0x5a, 0x5e, 0x68), QColor(0x16, 0x18, 0x1c)));
    painter.drawRoundedRect(QRectF(30, 4, 40, 88), 8, 8);
    const QRectF screen(33, 10, 34, 76);
    QLinearGradient wallpaper(screen.topLeft(), screen.bottomRight());
    wallpaper.setColorAt(0, QColor(0x3a, 0x7b, 0xff));
    wallpaper.setColorAt(1, QColor(0xb0, 0x3a, 0xe8));
    painter.setBrush(wallpaper);
    painter.drawRoundedRect(screen, 4, 4);
    const std::array<QColor, 6> apps{QColor(0xff, 0x5a, 0x4f), QColor(0xff, 0xc1, 0x2e),
                                     QColor(0x4c, 0xd9, 0x64), QColor(0x2e, 0xc4, 0xff),
                                     QColor(0xff, 0xff, 0xff), QColor(0xff, 0x7a, 0xc8)};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Twelve icons share six colours by index (row × 3 + column) mod 6, so the third and
            // fourth rows repeat the first two. Columns start at x 36.5, 47 and 57.5 and rows at y
            // 22, 35, 48 and 61, all inside the screen (33–67 by 10–86).
            painter.setBrush(apps[static_cast<std::size_t>(row * 3 + column) % apps.size()]);
            painter.drawRoundedRect(QRectF(36.5 + column * 10.5, 22 + row * 13, 7.5, 7.5), 2, 2);
        }
    }
    painter.setBrush(QColor(0x10, 0x10, 0x12));
    // Dark notch bar at the top of the screen.
    painter.drawRoundedRect(QRectF(44, 11.5, 12, 3), 1.5, 1.5);
    painter.setBrush(QColor(255, 255, 255, 40));
    QPainterPath glare(screen.topLeft());
    glare.lineTo(screen.left() + 18, screen.top());
    glare.lineTo(screen.left(), screen.top() + 40);
    glare.closeSubpath();
    painter.drawPath(glare);
    painter.restore();
}

}  // namespace make_resources
