#pragma once

#include <cstdint>
#include <memory>

#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include "draw/draw_generator.h"
#include "draw/fireworks/glow_sprites.h"
#include "draw/fireworks/show.h"
#include "draw/fireworks/simulation.h"

namespace rotafor::fireworks {

// Plays a firework show at 60 frames per second while it is visible. It paints
// nothing but the sparks, so whatever lies below it stays in view. The show may
// be laid out for a larger area than the widget (the whole screen): the widget
// then shows the part of it that lies under it. Its time comes from `clock`
// (the monotonic clock when none is given).
class FireworkWidget : public QWidget {
    Q_OBJECT

public:
    FireworkWidget(Show show, std::uint32_t seed, QWidget* parent = nullptr,
                   draw::MillisecondClock* clock = nullptr);
    ~FireworkWidget() override;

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

    // How long the show is seen: it dims over its last kFadeOutSeconds and is
    // dark from then on. Zero (the default) lets every spark burn out.
    void setLength(double seconds);
    double length() const { return length_; }
    // Time since the show was first shown, on its clock.
    double playedSeconds() const { return played_; }
    // 1 until the fade-out, then down to 0 at the end of the show.
    float brightness() const;

    bool isAnimating() const { return frameTimer_.isActive(); }

    static constexpr int kFrameMilliseconds = 16;
    static constexpr double kFadeOutSeconds = 0.4;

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
    void moveOn(double played, double simulated);
    void repaintChangedCells();

    Show show_;
    std::uint32_t seed_;
    QRect showArea_;
    Simulation simulation_;
    GlowSprites sprites_;
    QRegion paintedCells_;
    QTimer frameTimer_;
    std::unique_ptr<draw::MillisecondClock> ownClock_;
    draw::MillisecondClock* clock_;
    std::uint32_t lastFrameAt_ = 0;
    double played_ = 0;
    double length_ = 0;
};

// The region a view of a show must repaint to follow its sparks from the last
// frame to this one; `painted` holds the cells of the last frame and is moved on.
// Sparks too faint to be drawn, and a show dimmed to nothing, cover no cells.
QRegion changedSparkCells(const Simulation& simulation, float brightness, QPoint showOrigin,
                          const QRect& view, QRegion& painted);

}  // namespace rotafor::fireworks
