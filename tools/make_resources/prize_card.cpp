/*
 * Builds the four prize pictures for slots 5 to 8. prizeCards holds each card's file name,
 * captions, background colours and drawing function. paintPrizeCard lays a card out as a vertical
 * gradient with a spotlight and a rounded border. The drawing is scaled into the left side, and
 * the rank and prize name appear in outlined text on the right.
 */
#include "prize_card.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "prize_drawings.h"

namespace make_resources {

namespace {

// Outlined text so it reads on any background, even when shown at half size.
void drawOutlinedText(QPainter& painter, const QPointF& baselineCentre, const QString& text,
                      const QFont& font, const QBrush& fill, const QColor& outline) {
    // addText puts the baseline at y = 0, so the shift below centres the text on baselineCentre.x
    // and sets its baseline at baselineCentre.y. The 3.2-wide outline is stroked first, and the
    // fill drawn over it hides its inner half, which leaves about 1.6 pixels of outline outside
    // the glyphs.
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    path.translate(baselineCentre.x() - bounds.center().x(), baselineCentre.y());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outline, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path);
}

QFont captionFont(int pixelSize) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Black);
    return font;
}

}  // namespace

const std::array<PrizeCard, 4>& prizeCards() {
    // Built once on the first call and shared by every later call.
    static const std::array<PrizeCard, 4> cards{{
        {"5.jpg", QStringLiteral("五等奖"), QStringLiteral("液晶电视"), QColor(0x1e, 0x6f, 0xd9),
         QColor(0x0b, 0x2a, 0x6b), drawTelevision},
        {"6.jpg", QStringLiteral("六等奖"), QStringLiteral("自行车"), QColor(0x1c, 0xb5, 0x8a),
         QColor(0x07, 0x5a, 0x46), drawBicycle},
        {"7.jpg", QStringLiteral("七等奖"), QStringLiteral("精美礼盒"), QColor(0xff, 0x9a, 0x2e),
         QColor(0xc2, 0x3a, 0x10), drawGiftBox},
        {"8.jpg", QStringLiteral("八等奖"), QStringLiteral("智能手机"), QColor(0xa2, 0x4c, 0xe6),
         QColor(0x45, 0x16, 0x8a), drawMobilePhone},
    }};
    return cards;
}

QImage paintPrizeCard(const PrizeCard& card) {
    QImage image(kPrizeCardSize, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF area(QPointF(0, 0), kPrizeCardSize);
    QLinearGradient background(0, 0, 0, area.height());
    background.setColorAt(0, card.backgroundTop);
    background.setColorAt(1, card.backgroundBottom);
    painter.fillRect(area, background);
    QRadialGradient spotlight(QPointF(50, 52), 56);
    spotlight.setColorAt(0, QColor(255, 255, 255, 110));
    spotlight.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(area, spotlight);
    painter.setPen(QPen(QColor(255, 255, 255, 170), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(3, 3, -3, -3), 6, 6);

    painter.save();
    // The drawings fill a 100 × 100 box, so scaling by 0.92 from (5, 6) places them within (5,
    // 6)–(97, 98), inside the 104-pixel height. save and restore keep this transform, and the
    // drawing's pen and brush, away from the captions.
    painter.translate(5, 6);
    painter.scale(0.92, 0.92);
    card.drawPrize(painter);
    painter.restore();

    // The gold runs from y 26 to 50, roughly the height of the 24-pixel rank above its baseline at
    // 52.
    QLinearGradient gold(0, 26, 0, 50);
    gold.setColorAt(0, QColor(0xff, 0xf7, 0xb0));
    gold.setColorAt(1, QColor(0xff, 0xc4, 0x1e));
    drawOutlinedText(painter, QPointF(134, 52), card.rank, captionFont(24), gold,
                     QColor(0x7a, 0x10, 0x08));
    drawOutlinedText(painter, QPointF(134, 80), card.prizeName, captionFont(16), Qt::white,
                     QColor(0, 0, 0, 170));
    return image;
}

}  // namespace make_resources
