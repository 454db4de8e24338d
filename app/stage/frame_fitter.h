#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>

class QWidget;

namespace rotafor {

// Lays a framed window out by its frame: the frame's top-left corner at the
// screen's top-left and the frame's outer size as asked. A window manager adds
// the frame only some time after the window is shown, so the fitter watches
// for it for a while; on a display without a window manager no frame comes and
// the window keeps the place and inner size it was given.
class FrameFitter : public QObject {
    Q_OBJECT

public:
    // How long to wait for a window manager to frame a shown window.
    static constexpr int kWaitMilliseconds = 3000;

    explicit FrameFitter(QWidget* window, int waitMilliseconds = kWaitMilliseconds);

    // Starts watching; the window is fitted as soon as its frame is known.
    void fit(QSize outerSize);
    void stop();

    bool isWatching() const { return poll_.isActive(); }

private:
    void check();

    QPointer<QWidget> window_;
    int waitMilliseconds_;
    QSize outerSize_;
    QTimer poll_;
    QElapsedTimer shownFor_;
};

}  // namespace rotafor
