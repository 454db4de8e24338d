#include "framework/widgets/transparent_label.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

namespace rotafor {
namespace {

// A face this system lacks (a designed "宋体") is painted in the face put in its place, named
// directly. Asked for the missing name, the font database would first sort every installed
// face for a fallback (a fifth of the start-up) before it tries the substitute. A character the
// face lacks still falls back to another face when the text is laid out.
QFont withInstalledFamily(QFont font) {
    const QString family = font.family();
    const QStringList substitutes = QFont::substitutes(family);
    if (substitutes.isEmpty()) {
        return font;
    }
    // Asking costs a fontconfig look-up; the font database is read once per process, so the
    // answer stays. Labels paint on the GUI thread only.
    static QHash<QString, bool> installed;
    auto known = installed.constFind(family);
    if (known == installed.constEnd()) {
        known = installed.insert(family, QFontDatabase::hasFamily(family));
    }
    if (!*known) {
        font.setFamilies(substitutes);
    }
    return font;
}

}  // namespace

TransparentLabel::TransparentLabel(QWidget* parent) : QWidget(parent) {}

TransparentLabel::TransparentLabel(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text) {}

void TransparentLabel::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    changed();
}

void TransparentLabel::setTextColor(const QColor& color) {
    if (color == m_textColor) {
        return;
    }
    m_textColor = color;
    changed();
}

void TransparentLabel::setTextEffect(int effect) {
    if (effect == m_textEffect) {
        return;
    }
    m_textEffect = effect;
    changed();
}

void TransparentLabel::setHorizontalAlignment(int alignment) {
    if (alignment == m_horizontalAlignment) {
        return;
    }
    m_horizontalAlignment = alignment;
    changed();
}

void TransparentLabel::setVerticalAlignment(int alignment) {
    if (alignment == m_verticalAlignment) {
        return;
    }
    m_verticalAlignment = alignment;
    changed();
}

void TransparentLabel::setWordWrap(bool wrap) {
    if (wrap == m_wordWrap) {
        return;
    }
    m_wordWrap = wrap;
    changed();
}

int TransparentLabel::textFlags() const {
    int flags = 0;
    switch (m_horizontalAlignment) {
        case kAlignCentre:
            flags |= Qt::AlignHCenter;
            break;
        case kAlignEnd:
            flags |= Qt::AlignRight;
            break;
        default:
            flags |= Qt::AlignLeft;
            break;
    }
    if (m_wordWrap) {
        return flags | Qt::AlignTop | Qt::TextWordWrap;
    }
    switch (m_verticalAlignment) {
        case kAlignCentre:
            flags |= Qt::AlignVCenter;
            break;
        case kAlignEnd:
            flags |= Qt::AlignBottom;
            break;
        default:
            flags |= Qt::AlignTop;
            break;
    }
    return flags;
}

void TransparentLabel::setShrinkToWidth(bool shrink) {
    m_shrinkToWidth = shrink;
    changed();
}

QFont TransparentLabel::paintedFont() const {
    QFont painted = withInstalledFamily(font());
    if (!m_shrinkToWidth || m_wordWrap || m_text.isEmpty() || width() <= 0) {
        return painted;
    }
    // Room for the raised effect's extra pixel.
    const qreal room = width() - 2;
    const qreal needed = QFontMetricsF(painted).horizontalAdvance(m_text);
    if (needed <= room) {
        return painted;
    }
    constexpr qreal kSmallest = 6.0;
    const qreal scale = room / needed;
    if (painted.pixelSize() > 0) {
        painted.setPixelSize(
            std::max(static_cast<int>(kSmallest), static_cast<int>(painted.pixelSize() * scale)));
    } else {
        painted.setPointSizeF(std::max(kSmallest, painted.pointSizeF() * scale));
    }
    // Hinting may round the smaller size up: step down until it fits.
    while (QFontMetricsF(painted).horizontalAdvance(m_text) > room) {
        if (painted.pixelSize() > static_cast<int>(kSmallest)) {
            painted.setPixelSize(painted.pixelSize() - 1);
        } else if (painted.pixelSize() <= 0 && painted.pointSizeF() > kSmallest) {
            painted.setPointSizeF(painted.pointSizeF() - 0.5);
        } else {
            break;
        }
    }
    return painted;
}

void TransparentLabel::changed() {
    m_layer.invalidate();
    update();
}

void TransparentLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        m_layer.invalidate();
    }
    QWidget::changeEvent(event);
}

void TransparentLabel::paintText(QPainter& painter) const {
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(paintedFont());
    const int flags = textFlags();
    QRect area = rect();
    if (m_textEffect == kRaised) {
        painter.setPen(Qt::white);
        painter.drawText(area, flags, m_text);
        area.translate(1, 1);
    }
    painter.setPen(m_textColor);
    painter.drawText(area, flags, m_text);
}

void TransparentLabel::paintEvent(QPaintEvent* /*event*/) {
    if (m_text.isEmpty()) {
        return;
    }
    QPainter painter(this);
    // Text up to the glyph cache's size is copied from the cache: drawn directly, it blends
    // as it always did. Titles above it are filled as outlines on every repaint: they are
    // rendered once, and again when the text, its font, colour, effect or the size change.
    constexpr int kLargestCachedGlyph = 64;
    if (QFontInfo(paintedFont()).pixelSize() <= kLargestCachedGlyph) {
        paintText(painter);
        return;
    }
    m_layer.paint(painter, *this, [this](QPainter& p) { paintText(p); });
}

void TransparentLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit pressed(event->button(), event->position().toPoint());
}

void TransparentLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit released(event->button(), event->position().toPoint());
}

}  // namespace rotafor
