#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include "bench/stage/measure.h"

namespace rotafor::bench {

// Notes when the watched window has finished its first paint: the time since launch and the
// process CPU until then. With exitAtPaint the program ends there (for instruction counts
// of the start-up alone).
class FirstPaint : public QObject {
public:
    explicit FirstPaint(bool exitAtPaint = false) : m_exitAtPaint(exitAtPaint) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && paintMs < 0) {
            paintMs = 0;
            QTimer::singleShot(0, this, [this] {
                paintMs = sinceLaunchMs();
                paintCpuMs = processCpuMs();
                if (atPaint) {
                    atPaint();
                }
                if (m_exitAtPaint) {
                    std::printf("first_paint_ms %.1f cpu_at_paint_ms %.1f peak_rss_mib %.1f\n",
                                paintMs, paintCpuMs, peakRssMiB());
                    // At once: what the program queued for after its first paint (loading
                    // the sound) is not part of the start-up.
                    std::fflush(stdout);
                    std::_Exit(0);
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }

    double paintMs = -1;
    double paintCpuMs = 0;
    // Runs right after the first paint, before the figures are taken when exitAtPaint.
    std::function<void()> atPaint;

private:
    bool m_exitAtPaint;
};

inline void printStartupFigures(const FirstPaint& watch) {
    std::printf("first_paint_ms %.1f cpu_at_paint_ms %.1f cpu_settled_ms %.1f peak_rss_mib %.1f\n",
                watch.paintMs, watch.paintCpuMs, processCpuMs(), peakRssMiB());
}

}  // namespace rotafor::bench
