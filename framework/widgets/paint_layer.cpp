/*
 * Caches a widget's painting as an image in device pixels. The image is rendered again only after
 * invalidate() or when the size or pixel ratio changes. One switch shared by the whole process
 * turns caching off.
 */
#include "framework/widgets/paint_layer.h"

#include <cmath>

#include <QPainter>
#include <QWidget>

namespace rotafor {
namespace {

// One switch for every layer in the process.
bool layersEnabled = true;

}  // namespace

void PaintLayer::setEnabled(bool enabled) {
    layersEnabled = enabled;
}

bool PaintLayer::isEnabled() {
    return layersEnabled;
}

void PaintLayer::paint(QPainter& target, const QWidget& widget,
                       const std::function<void(QPainter&)>& render) {
    if (!layersEnabled) {
        render(target);
        return;
    }
    const qreal ratio = widget.devicePixelRatioF();
    // Rounding up covers a fractional ratio: a width of 101 at ratio 1.25 gives 126.25, which
    // becomes 127.
    const QSize size(static_cast<int>(std::ceil(widget.width() * ratio)),
                     static_cast<int>(std::ceil(widget.height() * ratio)));
    if (size.isEmpty()) {
        return;
    }
    if (!m_valid || m_image.size() != size || m_image.devicePixelRatio() != ratio) {
        m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(ratio);
        // Pixels that the render leaves untouched stay transparent, so the target shows through
        // them.
        m_image.fill(Qt::transparent);
        QPainter painter(&m_image);
        // As a painter on the widget starts.
        painter.setFont(widget.font());
        painter.setPen(widget.palette().color(widget.foregroundRole()));
        painter.setBrush(Qt::NoBrush);
        painter.setLayoutDirection(widget.layoutDirection());
        render(painter);
        m_valid = true;
        ++m_renders;
    }
    // The image carries the widget's ratio, so it lands at the widget's logical size.
    target.drawImage(QPoint(0, 0), m_image);
}

}  // namespace rotafor
