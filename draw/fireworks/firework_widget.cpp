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

QRegion changedSparkCells(const Simulation& simulation, QPoint showOrigin, const QRect& view,
                          QRegion& painted) {
    const QRegion cells = coveredCells(simulation.particles(),
                                       QSize(simulation.width(), simulation.height()), kCellSize)
                              .translated(showOrigin) &
                          view;
    // Cells that lost their sparks must be cleared as well.
    const QRegion changed = cells | painted;
    painted = cells;
    return changed;
}

FireworkWidget::FireworkWidget(Show show, std::uint32_t seed, QWidget* parent)
    : QWidget(parent), show_(show), seed_(seed), simulation_(show, width(), height(), seed) {
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(kFrameMilliseconds);
    connect(&frameTimer_, &QTimer::timeout, this, &FireworkWidget::nextFrame);
}

QSize FireworkWidget::showSize() const {
    return showArea_.isNull() ? size() : showArea_.size();
}

void FireworkWidget::setShowArea(const QRect& area) {
    showArea_ = area;
    layOutForShowSize();
    update();
}

QPoint FireworkWidget::showOrigin() const {
    return showArea_.isNull() ? QPoint(0, 0) : showArea_.topLeft() - mapToGlobal(QPoint(0, 0));
}

void FireworkWidget::layOutForShowSize() {
    // The show is planned for its area, so a new size starts it afresh.
    const QSize area = showSize();
    if (simulation_.width() != area.width() || simulation_.height() != area.height()) {
        simulation_ = Simulation(show_, area.width(), area.height(), seed_);
        paintedCells_ = QRegion();
        update();
    }
}

void FireworkWidget::advance(double seconds) {
    layOutForShowSize();
    simulation_.step(seconds);
    repaintChangedCells();
}

void FireworkWidget::nextFrame() {
    const double seconds =
        std::min(static_cast<double>(frameClock_.restart()) / 1000.0, kLongestFrameSeconds);
    advance(seconds);
    // Whoever listens may delete this widget: nothing may follow.
    emit advanced();
}

void FireworkWidget::repaintChangedCells() {
    update(changedSparkCells(simulation_, showOrigin(), rect(), paintedCells_));
}

void FireworkWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.translate(showOrigin());
    paintParticles(painter, simulation_.particles(), sprites_);
}

void FireworkWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutForShowSize();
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
