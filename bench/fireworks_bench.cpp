// Plays the win fireworks over a full-screen stage, one show after another as
// in a run of draws, and prints the frame rate, the frame intervals and the
// CPU time of this process. Run it on an X display of the size to measure
// (see fireworks_bench.sh).
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include "draw/fireworks/firework_effect.h"
#include "draw/fireworks/firework_widget.h"

namespace {

using rotafor::fireworks::FireworkEffect;
using rotafor::fireworks::FireworkWidget;
using rotafor::fireworks::Show;

constexpr int kShowMilliseconds = 3500;

// A stage like the real one: a background picture stretched over the screen
// and a few labels on top.
class BenchStage : public QWidget {
public:
    BenchStage() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        for (int i = 0; i < 3; ++i) {
            auto* label = new QLabel(QStringLiteral("Rotafor"), this);
            label->setGeometry(40, 40 + 120 * i, 600, 100);
            label->setStyleSheet(QStringLiteral("color: yellow; font-size: 64px"));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (background_.size() != size()) {
            background_ = QImage(size(), QImage::Format_RGB32);
            QPainter p(&background_);
            QLinearGradient gradient(0, 0, width(), height());
            gradient.setColorAt(0, QColor(160, 0, 0));
            gradient.setColorAt(1, QColor(255, 40, 0));
            p.fillRect(background_.rect(), gradient);
        }
        QPainter painter(this);
        painter.drawImage(rect(), background_);
    }

private:
    QImage background_;
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int shows = argc > 1 ? std::max(1, atoi(argv[1])) : 6;

    BenchStage stage;
    stage.setGeometry(stage.screen()->geometry());
    stage.show();

    // Let the stage settle before measuring.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    // A frame is one step of the show: when painting falls behind, the steps come late.
    std::vector<double> intervals;
    int frames = 0;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = cpuSeconds();
    for (int i = 0; i < shows; ++i) {
        QPointer<QWidget> effect =
            new FireworkEffect(&stage, static_cast<Show>(i % 3 + 1), static_cast<std::uint32_t>(i));
        QElapsedTimer frameClock;
        frameClock.start();
        QObject::connect(
            effect->findChild<FireworkWidget*>(), &FireworkWidget::advanced, effect,
            [&frameClock, &intervals, &frames] {
                ++frames;
                intervals.push_back(static_cast<double>(frameClock.nsecsElapsed()) / 1e6);
                frameClock.restart();
            });
        effect->show();
        frameClock.restart();
        QEventLoop wait;
        QTimer::singleShot(kShowMilliseconds, &wait, &QEventLoop::quit);
        wait.exec();
        delete effect.data();
    }
    const double wallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double cpu = cpuSeconds() - cpuBefore;

    const QSize size = stage.screen()->geometry().size();
    std::printf(
        "screen %dx%d  shows %d  frames %d  fps %.1f  interval p50 %.1f ms  p99 %.1f ms"
        "  max %.1f ms  process CPU %.1f %%  CPU per frame %.2f ms\n",
        size.width(), size.height(), shows, frames,
        static_cast<double>(frames) / (shows * kShowMilliseconds / 1000.0),
        percentile(intervals, 0.5), percentile(intervals, 0.99),
        intervals.empty() ? 0.0 : *std::max_element(intervals.begin(), intervals.end()),
        100.0 * cpu / (wallMs / 1000.0), frames > 0 ? 1000.0 * cpu / frames : 0.0);
    return 0;
}
