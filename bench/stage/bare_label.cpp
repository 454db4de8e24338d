// The smallest Qt Widgets program: one label in a window. Prints when it is first painted,
// the CPU used until then and the peak memory after a settling second.
#include <cstdio>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include "bench/stage/measure.h"

namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && paintMs < 0) {
            paintMs = 0;
            QTimer::singleShot(0, [this] {
                paintMs = rotafor::bench::sinceLaunchMs();
                paintCpuMs = rotafor::bench::processCpuMs();
            });
        }
        return QObject::eventFilter(watched, event);
    }
    double paintMs = -1;
    double paintCpuMs = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Rotafor"));
    FirstPaint watch;
    label.installEventFilter(&watch);
    label.show();
    QTimer::singleShot(1500, [&] {
        std::printf(
            "first_paint_ms %.1f cpu_at_paint_ms %.1f cpu_settled_ms %.1f peak_rss_mib %.1f\n",
            watch.paintMs, watch.paintCpuMs, rotafor::bench::processCpuMs(),
            rotafor::bench::peakRssMiB());
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
