// How much memory the background music takes: plays a music file through the music loop as
// fast as it decodes (no audio output needed), one whole pass and into the next, and prints
// the decoded bytes held at most and the peak resident memory of the process. Fails when the
// second pass differs from the first after the held part, or when more than the given
// number of megabytes (10^6 bytes) of samples were held.
//   music_memory_probe FILE [--held-mb N | --whole] [--ahead-mb A] [--at-most-mb M]
// --held-mb and --ahead-mb replace the program's limits (32 MiB held, 4 MiB ahead); --whole
// holds the whole file decoded, as a loop without a held limit would.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include "framework/audio/music_decoding.h"
#include "framework/audio/pcm_loop.h"

using rotafor::services::MusicDecoding;
using rotafor::services::PcmLoop;

namespace {

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: music_memory_probe FILE [--held-mb N | --whole] "
                     "[--at-most-mb M]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    MusicDecoding::Limits limits;
    double atMostMB = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--whole") == 0) {
            limits.heldBytes = qsizetype{4} << 30;
        } else if (std::strcmp(argv[i], "--held-mb") == 0 && i + 1 < argc) {
            limits.heldBytes = static_cast<qsizetype>(std::atof(argv[++i]) * 1e6);
        } else if (std::strcmp(argv[i], "--ahead-mb") == 0 && i + 1 < argc) {
            limits.aheadBytes = static_cast<qsizetype>(std::atof(argv[++i]) * 1e6);
        } else if (std::strcmp(argv[i], "--at-most-mb") == 0 && i + 1 < argc) {
            atMostMB = std::atof(argv[++i]);
        }
    }
    MusicDecoding decoding(path, limits);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&decoding, &MusicDecoding::failed, [](const QString& message) {
        std::fprintf(stderr, "cannot decode: %s\n", qPrintable(message));
        QCoreApplication::exit(1);
    });

    // The seam is checked on the first samples after the held part, in both passes.
    constexpr qsizetype kCompared = qsizetype{1} << 20;
    constexpr qint64 kChunk = qint64{1} << 16;
    std::unique_ptr<PcmLoop> loop;
    qint64 passLength = -1;  // known at the end of the first pass
    qint64 read = 0;
    qint64 readyBefore = -1;
    QByteArray restStart[2];
    auto report = [&] {
        const auto sound = decoding.sound();
        const double seconds = double(passLength) / sound->format.bytesForDuration(1000000);
        std::printf("music: %.0f s decoded (%.0f MB of samples), %d decodes, %.1f s\n", seconds,
                    double(passLength) / 1e6, decoding.decodeCount(),
                    double(clock.elapsed()) / 1000.0);
        std::printf("decoded samples held at most: %.1f MB\n",
                    double(decoding.peakSampleBytes()) / 1e6);
        std::printf("peak resident memory: %.1f MB\n", double(peakResidentKiB()) * 1024.0 / 1e6);
        bool good = true;
        if (sound->rest != nullptr) {
            good = restStart[0] == restStart[1] && restStart[0].size() == kCompared;
            std::printf("second pass after the held part: %s\n",
                        good ? "the same samples" : "DIFFERENT SAMPLES");
        }
        if (atMostMB > 0 && double(decoding.peakSampleBytes()) / 1e6 > atMostMB) {
            std::printf("more than %.1f MB of samples held\n", atMostMB);
            good = false;
        }
        QCoreApplication::exit(good ? 0 : 1);
    };
    QTimer pull;
    QObject::connect(&pull, &QTimer::timeout, [&] {
        const auto sound = decoding.sound();
        if (!sound->complete) {
            return;
        }
        if (!loop) {
            loop = std::make_unique<PcmLoop>(sound, 2);
            loop->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        }
        const qsizetype held = sound->samples.size();
        const int pass = passLength >= 0 && read >= passLength ? 1 : 0;
        const qint64 inPass = read - pass * passLength;
        if (pass == 1 && (sound->rest == nullptr || inPass >= held + kCompared)) {
            pull.stop();
            report();
            return;
        }
        qint64 wanted = kChunk;
        if (inPass < held) {
            wanted = std::min(wanted, held - inPass);
        } else if (sound->rest == nullptr || sound->rest->atEnd()) {
            passLength = read;  // the loop goes back to the start with the next read
            return;
        } else {
            // A player far behind the decoder: the decoder fills all the room it has
            // before anything is read, unless it is at the end of the file.
            const qint64 ready = sound->rest->bytesReady();
            const bool stalled = ready == readyBefore;
            readyBefore = ready;
            if (ready < limits.aheadBytes && !stalled) {
                return;
            }
            wanted = std::min(wanted, ready);
            if (wanted == 0) {
                return;
            }
        }
        const QByteArray chunk = loop->read(wanted);
        const qint64 after = inPass - held;
        if (after >= 0 && after < kCompared) {
            restStart[pass] += chunk.left(kCompared - after);
        }
        read += chunk.size();
    });
    pull.start(2);
    return QCoreApplication::exec();
}
