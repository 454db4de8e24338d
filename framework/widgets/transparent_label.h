#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include "framework/widgets/paint_layer.h"

namespace rotafor {

// Paints only its text, antialiased, over whatever lies below it. The font is the widget font.
class TransparentLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(int textEffect READ textEffect WRITE setTextEffect)
    Q_PROPERTY(int horizontalAlignment READ horizontalAlignment WRITE setHorizontalAlignment)
    Q_PROPERTY(int verticalAlignment READ verticalAlignment WRITE setVerticalAlignment)
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)

public:
    // Text effects: none, or the text drawn in white and then in the text colour one pixel
    // right and one down. Other values draw like kNoEffect.
    static constexpr int kNoEffect = 0;
    static constexpr int kRaised = 2;

    // Alignments, for both directions: 0 left/top, 1 centre, 2 right/bottom.
    static constexpr int kAlignStart = 0;
    static constexpr int kAlignCentre = 1;
    static constexpr int kAlignEnd = 2;

    explicit TransparentLabel(QWidget* parent = nullptr);
    TransparentLabel(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }

    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }

    void setTextEffect(int effect);
    int textEffect() const { return m_textEffect; }

    void setHorizontalAlignment(int alignment);
    int horizontalAlignment() const { return m_horizontalAlignment; }

    // Applies to a single line only: wrapped text starts at the top.
    void setVerticalAlignment(int alignment);
    int verticalAlignment() const { return m_verticalAlignment; }

    void setWordWrap(bool wrap);
    bool wordWrap() const { return m_wordWrap; }

    // A single line wider than the label is drawn in a smaller font that fits its width,
    // instead of being cut.
    void setShrinkToWidth(bool shrink);
    // The font the text is drawn in now.
    QFont paintedFont() const;
    // Text larger than the glyph cache takes is painted from a layer (see PaintLayer).
    const PaintLayer& layer() const { return m_layer; }

signals:
    void pressed(Qt::MouseButton button, QPoint position);
    void released(Qt::MouseButton button, QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int textFlags() const;
    void changed();
    void paintText(QPainter& painter) const;

    QString m_text;
    QColor m_textColor = Qt::black;
    int m_textEffect = kNoEffect;
    int m_horizontalAlignment = kAlignStart;
    int m_verticalAlignment = kAlignStart;
    bool m_wordWrap = false;
    bool m_shrinkToWidth = false;
    PaintLayer m_layer;
};

}  // namespace rotafor
