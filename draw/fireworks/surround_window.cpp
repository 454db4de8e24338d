/*
 * Paints the firework show around the stage. The window spans the show's screen area, is masked to
 * that area less the stage, and repaints whenever the firework widget signals advanced. Where
 * translucent windows show through, it stays transparent; otherwise it grabs the screen parts it
 * will cover at construction and paints them under the sparks each time.
 */
#include "draw/fireworks/surround_window.h"

#include <QPainter>
#include <QScreen>

#include "draw/fireworks/firework_widget.h"
#include "draw/fireworks/particle_painter.h"
#include "draw/fireworks/window_compositing.h"

namespace rotafor::fireworks {

namespace {
const Qt::WindowFlags kFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;
// What shows where nothing could be grabbed: a dark night sky.
const QColor kNight(12, 10, 24);
}  // namespace

SurroundWindow::SurroundWindow(FireworkWidget* fireworks, const QRect& screenArea,
                               const QRect& stageArea, QWidget* parent)
    : QWidget(parent, kFlags),
      fireworks_(fireworks),
      screenArea_(screenArea),
      covered_(QRegion(screenArea) - QRegion(stageArea)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(screenArea);
    // The mask is in window coordinates, hence the shift by the area's top left.
    setMask(covered_.translated(-screenArea.topLeft()));
    if (translucentWindowsShowThrough()) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        // Taken once, before this window covers it; the stage itself is never
        // part of it.
        QScreen* screen = fireworks->screen();
        for (const QRect& part : covered_) {
            // grabWindow(0, ...) takes coordinates relative to the screen, while covered_ is in
            // global coordinates.
            const QRect onScreen = part.translated(-screen->geometry().topLeft());
            background_.emplace_back(part.translated(-screenArea.topLeft()),
                                     screen->grabWindow(0, onScreen.x(), onScreen.y(),
                                                        onScreen.width(), onScreen.height()));
        }
        // The grabbed pictures or the night fill cover every covered part, so Qt need not clear
        // the window first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    connect(fireworks, &FireworkWidget::advanced, this, &SurroundWindow::followShow);
}

void SurroundWindow::followShow() {
    if (fireworks_ == nullptr) {
        return;
    }
    const QPoint origin = screenArea_.topLeft() - mapToGlobal(QPoint(0, 0));
    // Only the part of the returned region that lies outside the stage is scheduled for
    // repainting.
    update(changedSparkCells(fireworks_->simulation(), fireworks_->brightness(), origin, rect(),
                             paintedCells_) &
           covered_.translated(-mapToGlobal(QPoint(0, 0))));
}

void SurroundWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Where the platform cannot cut the hole, the stage is still not painted over.
    painter.setClipRegion(covered_.translated(-mapToGlobal(QPoint(0, 0))));
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        // Source replaces the window's pixels with the backdrop rather than blending with them;
        // SourceOver is restored before the sparks are painted.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const auto& [place, picture] : background_) {
            if (picture.isNull()) {
                painter.fillRect(place, kNight);
            } else {
                painter.drawPixmap(place.topLeft(), picture);
            }
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (fireworks_ != nullptr) {
        // Particle positions are relative to screenArea_, so the painter is shifted from window
        // coordinates to show coordinates.
        painter.translate(screenArea_.topLeft() - mapToGlobal(QPoint(0, 0)));
        paintParticles(painter, fireworks_->simulation().particles(), sprites_,
                       fireworks_->brightness());
    }
}

}  // namespace rotafor::fireworks
