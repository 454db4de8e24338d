#pragma once

#include <QTimer>

namespace rotafor {

// A timer whose interval says whether it runs: above 0 it fires once per interval, 0 (or
// less) stops it.
class IntervalTimer : public QTimer {
    Q_OBJECT

public:
    explicit IntervalTimer(QObject* parent = nullptr) : QTimer(parent) {
        setTimerType(Qt::PreciseTimer);
    }

    void setPeriod(int milliseconds) {
        if (milliseconds > 0) {
            start(milliseconds);
        } else {
            stop();
        }
    }

    // 0 while stopped.
    int period() const { return isActive() ? interval() : 0; }
};

}  // namespace rotafor
