#pragma once

#include <QColor>
#include <QWidget>

namespace rotafor {

// A rectangle container: an optional background colour and an optional solid frame line drawn
// inside its edge. Without both it shows only its children.
class ShapeBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(int lineWidth READ lineWidth WRITE setLineWidth)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor)

public:
    explicit ShapeBox(QWidget* parent = nullptr);

    // An invalid colour (the default) paints no background.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }

    // A width of 0 (the default) draws no line.
    void setLineWidth(int width);
    int lineWidth() const { return m_lineWidth; }

    void setLineColor(const QColor& color);
    QColor lineColor() const { return m_lineColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
    int m_lineWidth = 0;
    QColor m_lineColor = Qt::black;
};

}  // namespace rotafor
