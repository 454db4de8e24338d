/*
 * Composes a preview of the wheel as the stage shows it. The style picture is stretched over a
 * kWheelSide square and clipped to a circle on a red ground. Each prize picture is drawn into its
 * slot rectangle from resetWheelLayout, and the centre label is written in red in the layout's
 * start-label box.
 */
#include "wheel_preview.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "draw/ring_geometry.h"
#include "geometry.h"

namespace make_resources {

QImage composeWheelPreview(const QImage& wheel, const std::vector<QImage>& prizes,
                           const QString& centreLabel) {
    const QRect area(0, 0, static_cast<int>(kWheelSide), static_cast<int>(kWheelSide));
    QImage preview(area.size(), QImage::Format_RGB32);
    preview.fill(QColor(255, 0, 0));
    QPainter painter(&preview);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    QPainterPath circle;
    circle.addEllipse(area);
    painter.setClipPath(circle);
    painter.drawImage(area, wheel);
    // The wheel as the stage lays it out after a reset, without size steps.
    const rotafor::draw::WheelLayout layout = rotafor::draw::resetWheelLayout();
    auto rect = [](const rotafor::draw::Rect& r) {
        return QRect(r.left, r.top, r.width, r.height);
    };
    // Prizes are cycled by slot index: with three pictures the slots take 0, 1, 2, 0, 1, 2, and so
    // on; with no pictures the loop draws nothing.
    for (std::size_t slot = 0; slot < layout.prizeSlots.size() && !prizes.empty(); ++slot) {
        painter.drawImage(rect(layout.prizeSlots[slot]), prizes[slot % prizes.size()]);
    }
    QFont clerical(QStringLiteral("AR PL UKai CN"));
    clerical.setPixelSize(37);
    painter.setFont(clerical);
    painter.setPen(QColor(255, 0, 0));
    painter.drawText(rect(layout.startLabel), Qt::AlignCenter, centreLabel);
    return preview;
}

}  // namespace make_resources
