#pragma once

#include <functional>

#include <QImage>

class QPainter;
class QWidget;

namespace rotafor {

// What a widget paints, kept as an image of the widget's size in device pixels and drawn from
// it on every repaint, so that a repaint under a small changing neighbour (a prize slot of the
// spin, a spark) copies pixels instead of filling paths or laying out text again. The widget
// calls invalidate() whenever what it shows changes; a change of its size or of its screen's
// pixel ratio renders it again by itself.
class PaintLayer {
public:
    // Draws the layer into `target` at the widget's top-left corner, first rendering it with
    // `render` when it is stale. With layers switched off, `render` paints `target` directly.
    void paint(QPainter& target, const QWidget& widget,
               const std::function<void(QPainter&)>& render);
    void invalidate() { m_valid = false; }

    // How often the layer was rendered: a layer that is rendered on every repaint caches
    // nothing.
    int renderCount() const { return m_renders; }
    // The layer as last rendered (null before the first).
    const QImage& image() const { return m_image; }

    // On by default. Off, every repaint paints afresh as without layers: the reference the
    // layered painting is compared with.
    static void setEnabled(bool enabled);
    static bool isEnabled();

private:
    QImage m_image;
    bool m_valid = false;
    int m_renders = 0;
};

}  // namespace rotafor
