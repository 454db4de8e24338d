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

QRegion changedSparkCells(const Simulation& simulation, float brightness, QPoint showOrigin,
                          const QRect& view, QRegion& painted) {
    const QRegion cells =
        coveredCells(simulation.particles(), QSize(simulation.width(), simulation.height()),
                     kCellSize, brightness)
            .translated(showOrigin) &
        view;
    // Cells that lost their sparks must be cleared as well.
    const QRegion changed = cells | painted;
    painted = cells;
    return changed;
}

FireworkWidget::FireworkWidget(Show show, std::uint32_t seed, QWidget* parent,
                               draw::MillisecondClock* clock)
    : QWidget(parent),
      show_(show),
      seed_(seed),
      simulation_(show, width(), height(), seed),
      ownClock_(clock == nullptr ? std::make_unique<draw::SteadyMillisecondClock>() : nullptr),
      clock_(clock == nullptr ? ownClock_.get() : clock) {
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(kFrameMilliseconds);
    connect(&frameTimer_, &QTimer::timeout, this, &FireworkWidget::nextFrame);
}

FireworkWidget::~FireworkWidget() = default;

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

void FireworkWidget::setLength(double seconds) {
    length_ = std::max(seconds, 0.0);
    update();
}

float FireworkWidget::brightness() const {
    if (length_ <= 0) {
        return 1;
    }
    // Sums of frame times fall a hair short of the length they add up to.
    constexpr double kNegligible = 1e-6;
    const double left = length_ - played_;
    return left <= kNegligible ? 0.0f : static_cast<float>(std::min(left / kFadeOutSeconds, 1.0));
}

void FireworkWidget::advance(double seconds) {
    moveOn(seconds, seconds);
}

void FireworkWidget::moveOn(double played, double simulated) {
    played_ += played;
    layOutForShowSize();
    // A show that has gone dark need not move on.
    if (brightness() > 0) {
        simulation_.step(simulated);
    }
    repaintChangedCells();
}

void FireworkWidget::nextFrame() {
    const std::uint32_t now = clock_->now();
    const double seconds = static_cast<double>(now - lastFrameAt_) / 1000.0;
    lastFrameAt_ = now;
    moveOn(seconds, std::min(seconds, kLongestFrameSeconds));
    if (brightness() <= 0) {
        // The last frame clears what the one before left.
        frameTimer_.stop();
    }
    // Whoever listens may delete this widget: nothing may follow.
    emit advanced();
}

void FireworkWidget::repaintChangedCells() {
    update(changedSparkCells(simulation_, brightness(), showOrigin(), rect(), paintedCells_));
}

void FireworkWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.translate(showOrigin());
    paintParticles(painter, simulation_.particles(), sprites_, brightness());
}

void FireworkWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutForShowSize();
}

void FireworkWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    lastFrameAt_ = clock_->now();
    frameTimer_.start();
}

void FireworkWidget::hideEvent(QHideEvent* event) {
    frameTimer_.stop();
    QWidget::hideEvent(event);
}

}  // namespace rotafor::fireworks
