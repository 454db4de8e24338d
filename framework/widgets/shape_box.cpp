/*
 * Each setter stores its value and schedules a repaint. paintEvent fills the background only when
 * its colour is valid, then draws any frame as four filled bands inside rect().
 */
#include "framework/widgets/shape_box.h"

#include <QPainter>

namespace rotafor {

ShapeBox::ShapeBox(QWidget* parent) : QWidget(parent) {}

void ShapeBox::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    update();
}

void ShapeBox::setLineWidth(int width) {
    // Negative widths clamp to 0, which paintEvent treats as no line.
    m_lineWidth = qMax(0, width);
    update();
}

void ShapeBox::setLineColor(const QColor& color) {
    m_lineColor = color;
    update();
}

void ShapeBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_backgroundColor.isValid()) {
        painter.fillRect(rect(), m_backgroundColor);
    }
    if (m_lineWidth > 0) {
        const int w = m_lineWidth;
        const QRect r = rect();
        // Drawn as four bands so the line stays inside the box whatever its width.
        painter.fillRect(QRect(r.left(), r.top(), r.width(), w), m_lineColor);
        // QRect's bottom() is top()+height()-1, so a band of w rows ending there starts at
        // bottom()-w+1; for height 100 and w 3 that is rows 97 to 99.
        painter.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), m_lineColor);
        painter.fillRect(QRect(r.left(), r.top(), w, r.height()), m_lineColor);
        painter.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), m_lineColor);
    }
}

}  // namespace rotafor
