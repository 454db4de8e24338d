// Plays the win fireworks over a stand-in stage (a picture and three labels, not the
// program's wheel and titles), one show after another, and prints the rate and intervals of
// the show's steps (its timer, not frames seen to reach the X server) and the CPU time of
// this process: the cost of the effect alone. The program's own frames are measured from
// outside by bench/outside.py. Run it on an X display of the size to measure
// (see fireworks_standin_bench.sh). `fireworks_standin_bench footprint [WxH...]` prints the
// pixels a frame repaints and blends at each size instead, without a display.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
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
#include "draw/fireworks/glow_sprites.h"
#include "draw/fireworks/simulation.h"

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

// The pixels a frame touches, from the simulation alone: the area repainted (the stage under
// the changed cells) and the area of the glows blended over it, per frame of 1/60 s over the
// three shows of 3.5 s. Steady figures: no display and no clock are involved.
int printFootprint(int argc, char** argv) {
    using rotafor::fireworks::changedSparkCells;
    using rotafor::fireworks::GlowSprites;
    using rotafor::fireworks::Particle;
    using rotafor::fireworks::Simulation;
    std::vector<std::string> sizes(argv + 2, argv + argc);
    if (sizes.empty()) {
        sizes = {"1920x1080", "3840x2160"};
    }
    double firstRepainted = 0;
    for (const std::string& size : sizes) {
        int width = 0;
        int height = 0;
        if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
            std::fprintf(stderr, "not a size: %s\n", size.c_str());
            return 2;
        }
        double repainted = 0;
        double rects = 0;
        double glow = 0;
        int frames = 0;
        for (const Show show : {Show::Peony, Show::Willow, Show::Shapes}) {
            Simulation simulation(show, width, height, 1);
            QRegion painted;
            for (int frame = 0; frame < kShowMilliseconds * 60 / 1000; ++frame) {
                simulation.step(1.0 / 60);
                const QRegion changed =
                    changedSparkCells(simulation, 1, {0, 0}, QRect(0, 0, width, height), painted);
                for (const QRect& rect : changed) {
                    repainted += static_cast<double>(rect.width()) * rect.height();
                }
                rects += changed.rectCount();
                for (const Particle& particle : simulation.particles()) {
                    if (GlowSprites::isVisible(particle.alpha)) {
                        glow += static_cast<double>(particle.size) * particle.size;
                    }
                }
                ++frames;
            }
        }
        repainted /= frames;
        if (firstRepainted == 0) {
            firstRepainted = repainted;
        }
        std::printf(
            "screen %s  repainted %.0f kpx per frame (%.1f %% of the screen, %.2fx that at %s)"
            "  rectangles %.0f  glow %.0f kpx\n",
            size.c_str(), repainted / 1000, 100 * repainted / (double(width) * height),
            repainted / firstRepainted, sizes.front().c_str(), rects / frames,
            glow / frames / 1000);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "footprint") == 0) {
        return printFootprint(argc, argv);
    }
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
