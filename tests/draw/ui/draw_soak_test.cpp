// Thousands of whole draws through the draw control, as fast as the stage spins: the memory
// stays flat and every draw is counted in the results file.
#include <array>
#include <cstdio>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/text/numbers.h"
#include "framework/widgets/interval_timer.h"
#include "support/data_folder.h"

using namespace rotafor;

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer holds freed memory back in a quarantine of up to 256 MB, which would read as
// growth here; without it, freed memory is reused as in a normal build.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0";
}
#endif

namespace {

// Reads the second field of /proc/self/statm, the resident page count, and multiplies it by 4 on
// the assumption of 4 KiB pages, so "9000 2500 ..." gives 10000 KiB. It returns 0 when the file
// cannot be opened or has fewer than two fields.
long residentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;  // pages of 4 KiB
}

// An unset, non-numeric, zero or negative ROTAFOR_SOAK_DRAWS reads as 0 here, which falls back to
// 10000 draws.
int soakDraws() {
    const int draws = qEnvironmentVariableIntValue("ROTAFOR_SOAK_DRAWS");
    return draws > 0 ? draws : 10000;
}

// Lets the stage's own timers run until `done` holds; false after the time limit.
template <typename Condition>
bool runUntil(Condition done, int limitMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        // Waits at most 10 ms for an event, so the time limit is still checked when nothing
        // arrives.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

}  // namespace

class DrawSoakTest : public QObject {
    Q_OBJECT

private slots:
    void countsAddUpAndMemoryStaysFlat() {
        const int draws = soakDraws();
        testing::DataFolder data;
        // The settings text uses CRLF line ends, and each of the eight named entries below gets
        // the draw count as its value.
        QString settings = QStringLiteral("[zbt]\r\n滚动速度=1\r\n禁用特效=真\r\n背景音乐=假\r\n");
        const QStringList names = {"一", "二", "三", "四", "五", "六", "七", "八"};
        for (const QString& name : names) {
            settings += QStringLiteral("%1=%2\r\n").arg(name).arg(draws);
        }
        data.writeSettings(settings);
        // One small file per slot; its bytes are plain text, not a decodable image.
        for (int slot = 1; slot <= 8; ++slot) {
            data.writeFile(QStringLiteral("奖品图片/%1.jpg").arg(slot),
                           QByteArray("picture ") + QByteArray::number(slot));
        }
        // Collects any message box the stage asks for; the test requires none at the end.
        services::ScopedMessageBoxHook messages;
        StageWindow stage(data.path());
        const StageComponents& c = stage.components();
        c.panel.disableEffects->setChecked(true);
        DrawControl& control = stage.drawControl();
        QSignalSpy finished(&control, &DrawControl::drawFinished);
        // Indexed by slot number 1 to 8; index 0 stays unused.
        std::array<int, 9> won{};

        // With 10000 draws the warm-up is 100; with 50 draws it is 5; below 10 draws it is 0, so
        // measuring starts at the first draw.
        const int warmUp = std::min(100, draws / 10);
        long startKiB = 0;
        QElapsedTimer clock;
        for (int draw = 0; draw < draws; ++draw) {
            if (draw == warmUp) {
                startKiB = residentKiB();
                clock.start();
            }
            control.startRequest();
            QCOMPARE(c.spinTimer->period(), 1);
            const int ticksAtStart = control.ticksLeft();
            // Waits for at least three ticks to be used up, so each stop request arrives while the
            // wheel is really spinning.
            QVERIFY2(runUntil([&] { return ticksAtStart - control.ticksLeft() >= 3; }),
                     "the wheel did not spin");
            control.stopRequest();
            // The button going back to the text it shows between draws marks the end of the spin.
            QVERIFY2(runUntil([&] { return c.drawButton->text() == QStringLiteral("开始"); }),
                     qPrintable(QStringLiteral("draw %1 did not stop").arg(draw)));
            // Exactly one drawFinished per draw so far; a lost or doubled signal fails here.
            QCOMPARE(finished.size(), draw + 1);
            const int winner = finished.last()[0].toInt();
            QVERIFY(winner >= 1 && winner <= 8);
            ++won[static_cast<size_t>(winner)];
            // Esc ends the win's quiet second at once.
            QVERIFY(control.isShowingWin());
            control.endShow();
        }
        const long endKiB = residentKiB();
        std::printf(
            "soak: %d draws in %.1f s after %d warm-up draws; resident memory %ld KiB "
            "at the start, %ld KiB at the end\n",
            draws - warmUp, static_cast<double>(clock.elapsed()) / 1000.0, warmUp, startKiB,
            endKiB);
        std::fflush(stdout);

        QVERIFY(messages.requests().isEmpty());
        double counted = 0;
        for (int slot = 1; slot <= 8; ++slot) {
            // The per-slot win counts stored in the settings must match the wins tallied from the
            // signal, and their sum must equal the number of draws.
            const double count = text::toNumber(
                stage.settings().read(settings::keys::kWinCounts[static_cast<size_t>(slot - 1)]));
            QCOMPARE(count, static_cast<double>(won[static_cast<size_t>(slot)]));
            counted += count;
        }
        QCOMPARE(counted, static_cast<double>(draws));
        // Growth is measured only after the warm-up, and the limit is 8 MiB.
        QVERIFY2(endKiB - startKiB < 8 * 1024,
                 qPrintable(QStringLiteral("grew by %1 KiB").arg(endKiB - startKiB)));
    }
};

QTEST_MAIN(DrawSoakTest)
#include "draw_soak_test.moc"
