// Figures of the stage built in this process on the offscreen platform (no X server: the
// program as the audience sees it is measured by bench/outside.py). Modes:
//   offscreen_stage_bench photos DIR MEGAPIXELS [BACKGROUND]  writes DIR/奖品图片/1..8.jpg (and DIR/底图.jpg)
//   offscreen_stage_bench spin DIR...                         spins the stage of each data folder in turn
//   offscreen_stage_bench startup DIR [--exit-at-paint | --grab FILE]  start-up time, CPU and peak memory
//   offscreen_stage_bench jpeg DIR                            decode of DIR/奖品图片/1.jpg for an 88×52 box
//                                                   and of DIR/底图.jpg for the 1920×1080 stage
//   offscreen_stage_bench preview DIR...                      the operator's preview: picture and spin
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "app/program_setup.h"
#include "app/stage/stage_window.h"
#include "bench/stage/first_paint.h"
#include "bench/stage/measure.h"
#include "bench/stage/photo_maker.h"
#include "bench/stage/preview_bench.h"
#include "draw/draw_control.h"
#include "framework/files/files.h"
#include "framework/picture/picture_decoder.h"
#include "framework/text/gbk.h"
#include "framework/widgets/interval_timer.h"

using namespace rotafor;

namespace {

struct PhotoKind {
    int megapixels;
    QSize size;
    qint64 bytes;
};

const PhotoKind kKinds[] = {
    {1, {1152, 864}, 230'000},
    {12, {4000, 3000}, 2'200'000},
    {48, {8000, 6000}, 8'000'000},
};

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void writeSettings(const QString& dir) {
    const std::string text =
        text::utf8ToGbk("[zbt]\r\nlx=真\r\n背景音乐=假\r\n禁用特效=真\r\n界面大小=全屏\r\n");
    writeBytes(dir + QStringLiteral("/config.a"), QByteArray::fromStdString(text));
}

int makePhotos(const QString& dir, int megapixels, bool background) {
    QDir().mkpath(dir + QStringLiteral("/奖品图片"));
    writeSettings(dir);
    for (const PhotoKind& kind : kKinds) {
        if (kind.megapixels != megapixels) {
            continue;
        }
        for (int slot = 1; slot <= 8; ++slot) {
            const QByteArray photo =
                bench::makePhoto(kind.size, kind.bytes, unsigned(megapixels * 100 + slot));
            writeBytes(dir + QStringLiteral("/奖品图片/%1.jpg").arg(slot), photo);
            std::printf("%s/奖品图片/%d.jpg %lld bytes\n", qPrintable(dir), slot,
                        static_cast<long long>(photo.size()));
        }
    }
    if (background) {
        const QByteArray photo = bench::makePhoto({3840, 2160}, 1'600'000, 4096);
        writeBytes(dir + QStringLiteral("/底图.jpg"), photo);
        std::printf("%s/底图.jpg %lld bytes\n", qPrintable(dir),
                    static_cast<long long>(photo.size()));
    }
    return 0;
}

// Runs the event loop, as the program does, for that long.
void runEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct SpinFigures {
    double cpuP50 = 0, cpuP99 = 0, intervalP99 = 0, processShare = 0;
};

SpinFigures spin(const QString& dir, int ticks) {
    services::setRunDirectory(dir);
    StageWindow stage(dir);
    stage.show();
    runEventLoopFor(1500);  // start-up work that may run after the first paint

    QEventLoop loop;
    std::vector<double> cpu;
    std::vector<double> interval;
    double lastCpu = 0;
    double lastWall = 0;
    int seen = 0;
    IntervalTimer* timer = stage.components().spinTimer;
    QObject::connect(timer, &QTimer::timeout, &stage, [&] {
        const double nowCpu = bench::threadCpuMs();
        const double nowWall = bench::wallMs();
        if (seen > 0) {
            cpu.push_back(nowCpu - lastCpu);
            interval.push_back(nowWall - lastWall);
        }
        lastCpu = nowCpu;
        lastWall = nowWall;
        if (++seen > ticks) {
            timer->stop();
            loop.quit();
        }
    });
    const double startCpu = bench::processCpuMs();
    const double startWall = bench::wallMs();
    stage.drawControl().startRequest();
    // The spin timer fires from the event loop, which sleeps between ticks as the program's
    // does; the last tick ends the loop.
    loop.exec();
    SpinFigures figures;
    figures.processShare =
        100.0 * (bench::processCpuMs() - startCpu) / (bench::wallMs() - startWall);
    figures.cpuP50 = bench::percentile(cpu, 0.50);
    figures.cpuP99 = bench::percentile(cpu, 0.99);
    figures.intervalP99 = bench::percentile(interval, 0.99);
    return figures;
}

int spinAll(const QStringList& dirs) {
    const int ticks = qEnvironmentVariableIntValue("BENCH_TICKS") > 0
                          ? qEnvironmentVariableIntValue("BENCH_TICKS")
                          : 240;
    std::vector<SpinFigures> all;
    for (const QString& dir : dirs) {
        all.push_back(spin(dir, ticks));
        const SpinFigures& f = all.back();
        std::printf(
            "spin %s: tick cpu p50 %.2f ms p99 %.2f ms, interval p99 %.1f ms, "
            "process cpu %.1f %%\n",
            qPrintable(QDir(dir).dirName()), f.cpuP50, f.cpuP99, f.intervalP99, f.processShare);
    }
    if (all.size() >= 2 && all[0].cpuP50 > 0 && all[0].cpuP99 > 0) {
        std::printf("ratio %s / %s: p50 %.2f, p99 %.2f\n", qPrintable(QDir(dirs[1]).dirName()),
                    qPrintable(QDir(dirs[0]).dirName()), all[1].cpuP50 / all[0].cpuP50,
                    all[1].cpuP99 / all[0].cpuP99);
    }
    return 0;
}

// With a grab file, saves the stage as first painted (FILE) and as settled (FILE.settled.png),
// to compare the look of two builds.
int startup(const QString& dir, bool exitAtPaint, const QString& grabFile) {
    // As the program starts: the application's fonts and translations, then the stage.
    setUpApplication(*qApp);
    services::setRunDirectory(dir);
    bench::FirstPaint watch(exitAtPaint);
    StageWindow stage(dir);
    stage.installEventFilter(&watch);
    if (!grabFile.isEmpty()) {
        watch.atPaint = [&] {
            stage.grab().save(grabFile);
        };
    }
    stage.show();
    QTimer::singleShot(1500, [&] {
        if (!grabFile.isEmpty()) {
            stage.grab().save(grabFile + QStringLiteral(".settled.png"));
        }
        bench::printStartupFigures(watch);
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}

void decodeFor(const QString& path, QSize box) {
    const QByteArray data = services::readFile(path);
    if (data.isEmpty()) {
        return;
    }
    std::vector<double> times;
    QSize shown;
    for (int i = 0; i < 9; ++i) {
        const double start = bench::threadCpuMs();
        shown = decodePicture(data, box).size();
        times.push_back(bench::threadCpuMs() - start);
    }
    std::printf("jpeg %s (%lld bytes) for %dx%d: decoded at %dx%d, median %.1f ms\n",
                qPrintable(QFileInfo(path).fileName()), static_cast<long long>(data.size()),
                box.width(), box.height(), shown.width(), shown.height(),
                bench::percentile(times, 0.5));
}

int jpeg(const QString& dir) {
    decodeFor(dir + QStringLiteral("/奖品图片/1.jpg"), QSize(88, 52));
    decodeFor(dir + QStringLiteral("/底图.jpg"), QSize(1920, 1080));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("photos") && args.size() >= 3) {
        return makePhotos(args[1], args[2].toInt(), args.value(3) == QLatin1String("background"));
    }
    if (mode == QLatin1String("spin") && args.size() >= 2) {
        return spinAll(args.mid(1));
    }
    if (mode == QLatin1String("startup") && args.size() >= 2 && args.size() <= 4) {
        if (args.value(2) == QLatin1String("--grab")) {
            return startup(args[1], false, args.value(3));
        }
        return startup(args[1], args.value(2) == QLatin1String("--exit-at-paint"), QString());
    }
    if (mode == QLatin1String("jpeg") && args.size() == 2) {
        return jpeg(args[1]);
    }
    if (mode == QLatin1String("preview") && args.size() >= 2) {
        return bench::previewAll(args.mid(1));
    }
    std::fprintf(stderr,
                 "usage: offscreen_stage_bench photos DIR MP [background] | spin DIR... | "
                 "startup DIR [--exit-at-paint | --grab FILE] | jpeg DIR | preview DIR...\n");
    return 2;
}
