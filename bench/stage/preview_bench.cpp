/*
 * Measures the cost of the operator's preview for each data folder. preview builds a stage and
 * lets it settle. It then times one picture drawn by StagePreview against grabbing the whole stage
 * and scaling it. After that it runs three spins through spin: with no control window, with the
 * control window shown, and with a picture forced after every tick. spin samples the spin timer's
 * ticks, then stops the draw and waits out its show so the next spin on the same stage can start.
 * The tick count comes from BENCH_TICKS, 240 by default.
 */
#include "bench/stage/preview_bench.h"

#include <cstdio>
#include <functional>
#include <vector>

#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "app/stage/control_window.h"
#include "app/stage/stage_preview.h"
#include "app/stage/stage_window.h"
#include "bench/stage/measure.h"
#include "draw/draw_control.h"
#include "framework/files/files.h"
#include "framework/widgets/interval_timer.h"

namespace rotafor::bench {
namespace {

// A nested event loop, so timers and painting go on while the bench waits.
void runEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Times {
    double p50 = 0, p99 = 0;
};

// Wall time of each of `rounds` calls of work, reduced to the median and the 99th percentile.
Times timeOf(const std::function<void()>& work, int rounds) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const double start = wallMs();
        work();
        times.push_back(wallMs() - start);
    }
    return {percentile(times, 0.5), percentile(times, 0.99)};
}

struct Ticks {
    double intervalP50 = 0, intervalP99 = 0, intervalMax = 0, cpuP99 = 0;
    int pictures = 0;
};

// One draw's spin for `ticks` ticks; `eachTick` runs after every tick.
Ticks spin(StageWindow& stage, int ticks, const std::function<void()>& eachTick) {
    QEventLoop loop;
    std::vector<double> interval;
    std::vector<double> cpu;
    double lastWall = 0;
    double lastCpu = 0;
    int seen = 0;
    IntervalTimer* timer = stage.components().spinTimer;
    // Kept so it can be removed after the loop; the lambda captures this call's locals by
    // reference, and a later spin of the same stage would otherwise still run it.
    const QMetaObject::Connection connection =
        QObject::connect(timer, &QTimer::timeout, &stage, [&] {
            const double nowWall = wallMs();
            const double nowCpu = threadCpuMs();
            // The first tick only sets the baselines, so ticks + 1 timeouts give `ticks` samples.
            if (seen > 0) {
                interval.push_back(nowWall - lastWall);
                cpu.push_back(nowCpu - lastCpu);
            }
            lastWall = nowWall;
            lastCpu = nowCpu;
            // The quitting tick returns before eachTick, so eachTick runs `ticks` times.
            if (++seen > ticks) {
                loop.quit();
                return;
            }
            if (eachTick) {
                eachTick();
            }
        });
    stage.drawControl().startRequest();
    loop.exec();
    QObject::disconnect(connection);
    // The stop runs its last ticks down; then the show is ended, so the next draw can start.
    DrawControl& control = stage.drawControl();
    control.stopRequest();
    // Polls every 50 ms until the final tick has landed, then ends the show, repeating endShow
    // while a win is still showing.
    while (control.isRunning()) {
        runEventLoopFor(50);
    }
    while (control.isShowingWin()) {
        control.endShow();
        runEventLoopFor(50);
    }
    // A further settling time before the figures are returned and the next spin starts.
    runEventLoopFor(600);
    Ticks result;
    result.intervalP50 = percentile(interval, 0.5);
    result.intervalP99 = percentile(interval, 0.99);
    // Share 1.0 picks the largest interval.
    result.intervalMax = percentile(interval, 1.0);
    result.cpuP99 = percentile(cpu, 0.99);
    return result;
}

void printTicks(const char* what, const Ticks& t) {
    std::printf(
        "  spin, %s: tick interval p50 %.1f ms, p99 %.1f ms, max %.1f ms; "
        "tick cpu p99 %.2f ms; preview pictures %d\n",
        what, t.intervalP50, t.intervalP99, t.intervalMax, t.cpuP99, t.pictures);
}

void preview(const QString& dir, int ticks) {
    services::setRunDirectory(dir);
    StageWindow stage(dir);
    stage.show();
    runEventLoopFor(1500);
    std::printf("%s, stage %dx%d:\n", qPrintable(QDir(dir).dirName()), stage.width(),
                stage.height());

    const Times render = timeOf([&] { StagePreview::pictureOf(stage); }, 30);
    const Times grab = timeOf(
        [&] { stage.grab().scaledToWidth(StagePreview::kWidth, Qt::SmoothTransformation); }, 30);
    std::printf("  one picture, drawn scaled (the preview's way): p50 %.1f ms, p99 %.1f ms\n",
                render.p50, render.p99);
    std::printf("  one picture, grabbed whole then scaled: p50 %.1f ms, p99 %.1f ms (%.1fx)\n",
                grab.p50, grab.p99, render.p50 > 0 ? grab.p50 / render.p50 : 0.0);

    const Ticks alone = spin(stage, ticks, {});
    printTicks("no control window", alone);

    ControlWindow control(stage);
    control.show();
    runEventLoopFor(800);
    // Read before and after, so only pictures made during this spin are counted.
    const int before = control.preview()->pictures();
    Ticks shown = spin(stage, ticks, {});
    shown.pictures = control.preview()->pictures() - before;
    printTicks("control window shown", shown);

    // What the preview's rule avoids: a picture after every tick.
    Ticks everyTick = spin(stage, ticks, [&] { StagePreview::pictureOf(stage); });
    // Every tick makes one picture here, so the count is simply ticks.
    everyTick.pictures = ticks;
    printTicks("a picture at every tick (not done)", everyTick);
    // 0 when the first spin gave no intervals.
    std::printf("  ratio of tick interval p99, control window shown / none: %.2f\n",
                alone.intervalP99 > 0 ? shown.intervalP99 / alone.intervalP99 : 0.0);
}

}  // namespace

int previewAll(const QStringList& dirs) {
    const int ticks = qEnvironmentVariableIntValue("BENCH_TICKS") > 0
                          ? qEnvironmentVariableIntValue("BENCH_TICKS")
                          : 240;
    for (const QString& dir : dirs) {
        preview(dir, ticks);
    }
    return 0;
}

}  // namespace rotafor::bench
