#pragma once

#include <cstdint>

#include <QElapsedTimer>
#include <QPixmap>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include "draw/fireworks/glow_sprites.h"
#include "draw/fireworks/show.h"
#include "draw/fireworks/simulation.h"

namespace rotafor::fireworks {

// Plays a firework show at 60 frames per second while it is visible. It
// paints nothing but the fireworks: put it on a window with a translucent
// background, or give it a backdrop to paint under them.
class FireworkWidget : public QWidget {
    Q_OBJECT

public:
    FireworkWidget(Show show, std::uint32_t seed, QWidget* parent = nullptr);

    Show fireworkShow() const { return show_; }
    // The show as laid out at the last frame.
    const Simulation& simulation() const { return simulation_; }

    // Moves the show on at once, as if that much time had passed.
    void advance(double seconds);

    // Painted under the fireworks, stretched over the widget; a null pixmap
    // leaves the background untouched.
    void setBackdrop(const QPixmap& backdrop);

    bool isAnimating() const { return frameTimer_.isActive(); }

    static constexpr int kFrameMilliseconds = 16;

signals:
    // The show has moved on by one frame.
    void advanced();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void layOutForCurrentSize();
    void nextFrame();
    void repaintChangedCells();

    Show show_;
    std::uint32_t seed_;
    Simulation simulation_;
    GlowSprites sprites_;
    QPixmap backdrop_;
    QRegion paintedCells_;
    QTimer frameTimer_;
    QElapsedTimer frameClock_;
};

}  // namespace rotafor::fireworks
