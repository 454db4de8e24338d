/*
 * Builds the backdrop for an effect window that cannot be see-through. The constructor grabs the
 * whole screen once, and each compose() starts from a night-sky fill, scales that grab over it and
 * paints a fresh grab of the stage at its place on that screen.
 */
#include "draw/fireworks/stage_backdrop.h"

#include <QPainter>
#include <QScreen>

namespace rotafor::fireworks {

namespace {
// What shows where nothing could be grabbed: a dark night sky.
const QColor kNight(12, 10, 24);
}  // namespace

StageBackdrop::StageBackdrop(QWidget* stage, QScreen* screen)
    : stage_(stage), screenGeometry_(screen != nullptr ? screen->geometry() : QRect()) {
    if (screen != nullptr) {
        screenShot_ = screen->grabWindow(0);
    }
}

QPixmap StageBackdrop::compose() const {
    QPixmap backdrop(screenGeometry_.size());
    backdrop.fill(kNight);
    QPainter painter(&backdrop);
    if (!screenShot_.isNull()) {
        painter.drawPixmap(backdrop.rect(), screenShot_);
    }
    if (stage_ != nullptr && stage_->isVisible() && !stage_->isMinimized()) {
        const QPoint topLeft = stage_->mapToGlobal(QPoint(0, 0)) - screenGeometry_.topLeft();
        painter.drawPixmap(QRect(topLeft, stage_->size()), stage_->grab());
    }
    return backdrop;
}

}  // namespace rotafor::fireworks
