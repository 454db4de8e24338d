/*
 * Polls a window every 20 ms until its frame geometry differs from its inner geometry. It then
 * resizes the inside so that inside plus frame equals the asked outer size, and moves the frame to
 * the screen's corner. Polling ends on a full-screen or destroyed window, or on one still unframed
 * after the wait.
 */
#include "app/stage/frame_fitter.h"

#include <QScreen>
#include <QWidget>

namespace rotafor {

namespace {
constexpr int kPollMilliseconds = 20;
}  // namespace

FrameFitter::FrameFitter(QWidget* window, int waitMilliseconds)
    : QObject(window), window_(window), waitMilliseconds_(waitMilliseconds) {
    poll_.setInterval(kPollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &FrameFitter::check);
}

void FrameFitter::fit(QSize outerSize) {
    outerSize_ = outerSize;
    shownFor_.invalidate();
    poll_.start();
    check();
}

void FrameFitter::stop() {
    poll_.stop();
}

void FrameFitter::check() {
    if (window_ == nullptr || window_->isFullScreen()) {
        stop();
        return;
    }
    if (!window_->isVisible()) {
        return;
    }
    // The wait counts from the first poll that sees the window visible, since fit() invalidates
    // it.
    if (!shownFor_.isValid()) {
        shownFor_.start();
    }
    const QRect frame = window_->frameGeometry();
    const QRect inside = window_->geometry();
    if (frame == inside) {
        if (shownFor_.hasExpired(waitMilliseconds_)) {
            stop();  // no window manager: nothing frames the window
        }
        return;
    }
    stop();
    // Example: outer 1920x1080 with a frame adding 2x30 gives an inside of 1918x1050.
    const QSize frameExtra = frame.size() - inside.size();
    const QPoint screenOrigin = window_->screen()->geometry().topLeft();
    window_->resize(outerSize_ - frameExtra);
    // A move of a framed window places its frame.
    window_->move(screenOrigin);
}

}  // namespace rotafor
