#pragma once

#include <cstdint>

#include <QElapsedTimer>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include "draw/fireworks/glow_sprites.h"
#include "draw/fireworks/show.h"
#include "draw/fireworks/simulation.h"

namespace rotafor::fireworks {

// Plays a firework show at 60 frames per second while it is visible. It paints
// nothing but the sparks, so whatever lies below it stays in view. The show may
// be laid out for a larger area than the widget (the whole screen): the widget
// then shows the part of it that lies under it.
class FireworkWidget : public QWidget {
    Q_OBJECT

public:
    FireworkWidget(Show show, std::uint32_t seed, QWidget* parent = nullptr);

    Show fireworkShow() const { return show_; }
    // The show as laid out at the last frame.
    const Simulation& simulation() const { return simulation_; }

    // The area, in screen coordinates, that the show is laid out for; a null
    // rectangle lays it out for the widget itself.
    void setShowArea(const QRect& area);
    QRect showArea() const { return showArea_; }
    // Where the show's top-left corner lies in this widget's coordinates.
    QPoint showOrigin() const;

    // Moves the show on at once, as if that much time had passed.
    void advance(double seconds);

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
    QSize showSize() const;
    void layOutForShowSize();
    void nextFrame();
    void repaintChangedCells();

    Show show_;
    std::uint32_t seed_;
    QRect showArea_;
    Simulation simulation_;
    GlowSprites sprites_;
    QRegion paintedCells_;
    QTimer frameTimer_;
    QElapsedTimer frameClock_;
};

// The region a view of a show must repaint to follow its sparks from the last
// frame to this one; `painted` holds the cells of the last frame and is moved on.
QRegion changedSparkCells(const Simulation& simulation, QPoint showOrigin, const QRect& view,
                          QRegion& painted);

}  // namespace rotafor::fireworks
