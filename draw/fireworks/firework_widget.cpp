#include "draw/fireworks/firework_widget.h"

#include <algorithm>

#include <QPaintEvent>
#include <QPainter>

#include "draw/fireworks/covered_cells.h"
#include "draw/fireworks/particle_painter.h"

namespace rotafor::fireworks {

namespace {
constexpr int kCellSize = 48;
// After a stall (a busy stage, a moved window) the show jumps ahead at most
// this far instead of racing to catch up.
constexpr double kLongestFrameSeconds = 0.1;
}  // namespace

FireworkWidget::FireworkWidget(Show show, std::uint32_t seed, QWidget* parent)
    : QWidget(parent), show_(show), seed_(seed), simulation_(show, width(), height(), seed) {
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(kFrameMilliseconds);
    connect(&frameTimer_, &QTimer::timeout, this, &FireworkWidget::nextFrame);
}

void FireworkWidget::layOutForCurrentSize() {
    // The show is planned for the screen size, so a new size starts it afresh.
    if (simulation_.width() != width() || simulation_.height() != height()) {
        simulation_ = Simulation(show_, width(), height(), seed_);
        paintedCells_ = QRegion();
        update();
    }
}

void FireworkWidget::advance(double seconds) {
    layOutForCurrentSize();
    simulation_.step(seconds);
    repaintChangedCells();
}

void FireworkWidget::setBackdrop(const QPixmap& backdrop) {
    backdrop_ = backdrop;
    update();
}

void FireworkWidget::nextFrame() {
    const double seconds =
        std::min(static_cast<double>(frameClock_.restart()) / 1000.0, kLongestFrameSeconds);
    advance(seconds);
    // Whoever listens may delete this widget: nothing may follow.
    emit advanced();
}

void FireworkWidget::repaintChangedCells() {
    const QRegion cells = coveredCells(simulation_.particles(), size(), kCellSize);
    // Cells that lost their sparks must be cleared as well.
    update(cells | paintedCells_);
    paintedCells_ = cells;
}

void FireworkWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!backdrop_.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const double sx = backdrop_.width() / static_cast<double>(std::max(width(), 1));
        const double sy = backdrop_.height() / static_cast<double>(std::max(height(), 1));
        for (const QRect& rect : event->region()) {
            const QRectF source(rect.x() * sx, rect.y() * sy, rect.width() * sx,
                                rect.height() * sy);
            painter.drawPixmap(QRectF(rect), backdrop_, source);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    paintParticles(painter, simulation_.particles(), sprites_);
}

void FireworkWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutForCurrentSize();
}

void FireworkWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    frameClock_.start();
    frameTimer_.start();
}

void FireworkWidget::hideEvent(QHideEvent* event) {
    frameTimer_.stop();
    QWidget::hideEvent(event);
}

}  // namespace rotafor::fireworks
