/*
 * Shows a picture inside a numbered border. The picture is stretched, centred and shrunk, or shown
 * at its own size, and can be clipped to an outline path. Setters store their value and invalidate
 * only what it affects. paintEvent calls refreshShown, which scales the picture again through the
 * shared PictureCache when the picture, the mode or the area changed. It then paints directly or
 * through the cached outline layer. With background decoding, a picture that is not ready yet
 * shows as empty until pictureReady triggers another attempt. Mouse events are passed on as
 * signals.
 */
#include "framework/widgets/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

#include "framework/picture/picture_cache.h"
#include "framework/picture/picture_decoder.h"
#include "framework/widgets/border_style.h"

namespace rotafor {
namespace {

QPainterPath areaPath(const QRect& area) {
    QPainterPath path;
    path.addRect(QRectF(area));
    return path;
}

// Only shrinks, never enlarges. A 400x200 picture in a 200x200 area becomes 200x100, centred. A
// 100x50 picture keeps its size, centred.
QRect centredShrunk(QSize own, const QRect& area) {
    const QSize size = own.width() > area.width() || own.height() > area.height()
                           ? own.scaled(area.size(), Qt::KeepAspectRatio)
                           : own;
    QRect rect(QPoint(), size);
    rect.moveCenter(area.center());
    return rect;
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(const QByteArray& bytes) {
    setPicture(PictureSource(bytes));
}

void PictureBox::setPicture(const PictureSource& source) {
    // The spin hands the same file around on every tick: unchanged, it is the same picture.
    if (source == m_picture) {
        return;
    }
    m_picture = source;
    pictureChanged();
}

void PictureBox::setDisplayMode(int mode) {
    if (mode == m_displayMode) {
        return;
    }
    m_displayMode = mode;
    pictureChanged();
}

void PictureBox::setBackgroundColor(const QColor& color) {
    if (color == m_backgroundColor) {
        return;
    }
    m_backgroundColor = color;
    m_outlineLayer.invalidate();
    update();
}

void PictureBox::setBorderStyle(int style) {
    // A new width changes pictureArea. refreshShown notices the changed area by itself, so only
    // the outline layer needs invalidating.
    if (style == m_borderStyle) {
        return;
    }
    m_borderStyle = style;
    m_outlineLayer.invalidate();
    update();
}

void PictureBox::setDecodeInBackground(bool background) {
    if (background == m_decodeInBackground) {
        return;
    }
    m_decodeInBackground = background;
    if (background) {
        // Each finished decode in the cache reaches every connected box. Only a box that is still
        // waiting rebuilds its picture, and it does so by asking the cache again.
        connect(&PictureCache::shared(), &PictureCache::pictureReady, this, [this] {
            if (m_waitingForDecode) {
                pictureChanged();
            }
        });
    } else {
        // A null slot removes every connection from this signal to this box, the lambda included.
        disconnect(&PictureCache::shared(), &PictureCache::pictureReady, this, nullptr);
    }
}

QImage PictureBox::cachedPicture(QSize size) {
    PictureCache& cache = PictureCache::shared();
    if (!m_decodeInBackground) {
        return cache.picture(m_picture, size);
    }
    const std::optional<QImage> image = cache.pictureWhenReady(m_picture, size);
    // A miss is remembered so that pictureReady redoes only boxes that need it. Until then a null
    // image is shown.
    m_waitingForDecode = !image;
    return image.value_or(QImage());
}

void PictureBox::pictureChanged() {
    // Cleared here; the next refreshShown sets it again if the decode is still pending.
    m_waitingForDecode = false;
    m_shownValid = false;
    m_shown = QImage();
    m_outlineLayer.invalidate();
    update();
}

QRect PictureBox::pictureArea() const {
    const int width = borderWidth(m_borderStyle);
    return rect().adjusted(width, width, -width, -width);
}

void PictureBox::refreshShown() {
    const QRect area = pictureArea();
    // The cached result stays valid until the picture or mode changes, or until a resize or new
    // border width moves the area.
    if (m_shownValid && area == m_shownForArea) {
        return;
    }
    m_shownValid = true;
    m_shownForArea = area;
    m_shown = QImage();
    if (m_picture.isEmpty() || area.isEmpty()) {
        return;
    }
    switch (m_displayMode) {
        case kStretch:
            m_shown = cachedPicture(area.size());
            m_shownRect = area;
            break;
        case kCentreShrink: {
            const QSize own = pictureSize(m_picture.bytes());
            // A picture whose size cannot be read shows nothing in this mode.
            if (own.isValid()) {
                m_shownRect = centredShrunk(own, area);
                m_shown = cachedPicture(m_shownRect.size());
            }
            break;
        }
        default:
            m_shown = cachedPicture(QSize());
            // The rect takes the size of the image that comes back, placed at the area's top-left.
            // paintEvent clips it to the area.
            m_shownRect = QRect(area.topLeft(), m_shown.size());
            break;
    }
}

void PictureBox::setOutline(const QPainterPath& outline) {
    m_outline = outline;
    m_outlineLayer.invalidate();
    update();
}

void PictureBox::changeEvent(QEvent* event) {
    // The border is drawn in the palette's colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        m_outlineLayer.invalidate();
    }
    QWidget::changeEvent(event);
}

void PictureBox::paintOutlined(QPainter& painter) {
    const QRect area = pictureArea();
    // A clip path has a stepped edge; filling the outline with the picture as brush gives an
    // antialiased one.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (m_backgroundColor.isValid()) {
        // Clipped to the area so the fill never paints over the border ring.
        painter.fillPath(m_outline.intersected(areaPath(area)), m_backgroundColor);
    }
    if (!m_shown.isNull()) {
        QBrush brush(m_shown);
        // The brush is moved to the shown rect, so the image's pixels line up with it rather than
        // with the widget's corner.
        brush.setTransform(QTransform::fromTranslate(m_shownRect.x(), m_shownRect.y()));
        QPainterPath shown;
        shown.addRect(QRectF(m_shownRect));
        painter.fillPath(m_outline.intersected(areaPath(area)).intersected(shown), brush);
    }
    // Drawn last, over the fills.
    drawBorder(painter, rect(), palette(), m_borderStyle);
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect area = pictureArea();
    refreshShown();
    if (!m_outline.isEmpty()) {
        // The path fill costs more than the whole rest of a spin tick: it is rendered once,
        // and again only when the picture, the outline, the colours or the size change.
        m_outlineLayer.paint(painter, *this, [this](QPainter& p) { paintOutlined(p); });
        return;
    }
    // An opaque picture over the whole area hides the background: the winner's box would
    // otherwise fill it on every spin tick only to cover it again.
    const bool covered =
        !m_shown.isNull() && !m_shown.hasAlphaChannel() && m_shownRect.contains(area);
    if (m_backgroundColor.isValid() && !covered) {
        painter.fillRect(area, m_backgroundColor);
    }
    if (!m_shown.isNull()) {
        painter.save();
        // A picture at its own size can be larger than the area and would otherwise paint over the
        // border.
        painter.setClipRect(area);
        painter.drawImage(m_shownRect.topLeft(), m_shown);
        painter.restore();
    }
    drawBorder(painter, rect(), palette(), m_borderStyle);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    // Accepting keeps the click from also reaching the parent widget.
    event->accept();
    emit pressed(event->button(), event->position().toPoint());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit released(event->button(), event->position().toPoint());
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked(event->position().toPoint());
    } else {
        // For other buttons, the second press of a double click is reported as an ordinary press,
        // so it is not lost.
        emit pressed(event->button(), event->position().toPoint());
    }
}

}  // namespace rotafor
