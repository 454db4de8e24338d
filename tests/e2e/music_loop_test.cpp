// Background music and win sound as a PulseAudio null sink hears them, during whole draws on
// a stage with the real sound player. Started by music_loop_e2e.sh, which runs the sound
// server and gives the music file; the recording is the sink's monitor, read by pacat.
#include <cmath>

#include <QAction>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioSink>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "framework/audio/sound_player.h"
#include "support/data_folder.h"

using namespace rotafor;

namespace {

constexpr int kRecordingRate = 8000;
constexpr double kMusicHz = 440.0;
constexpr double kWinHz = 1046.5;  // the first bell of the built-in win sound
constexpr int kWindowMs = 100;
constexpr int kSpins = 3;
constexpr int kSpinMs = 7000;  // three and a half times the 2 s music
constexpr int kPauseMs = 1500;
constexpr int kQuietMs = 1200;  // checked for silence after each stop

// Level of one frequency in a stretch of samples (Goertzel), as an amplitude in sample units.
double toneLevel(const qint16* samples, int count, double hz) {
    const double w = 2.0 * M_PI * hz / kRecordingRate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    for (int i = 0; i < count; ++i) {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / count;
}

struct Spin {
    qint64 startMs;
    qint64 stopMs;
};

}  // namespace

class MusicLoopTest : public QObject {
    Q_OBJECT

private:
    QByteArray m_recording;
    QList<Spin> m_spins;

    // The level of `hz` in the window that starts `atMs` after the recording started.
    double levelAt(qint64 atMs, double hz) const {
        const qint64 first = atMs * kRecordingRate / 1000;
        const int count = kWindowMs * kRecordingRate / 1000;
        if (first < 0 || (first + count) * 2 > m_recording.size()) {
            return -1;
        }
        return toneLevel(reinterpret_cast<const qint16*>(m_recording.constData()) + first, count,
                         hz);
    }

private slots:
    void initTestCase() {
        const QString music = qEnvironmentVariable("ROTAFOR_TEST_MUSIC");
        QVERIFY2(QFile::exists(music), "ROTAFOR_TEST_MUSIC names no file");
        QTRY_VERIFY2_WITH_TIMEOUT(!QMediaDevices::audioOutputs().isEmpty(),
                                  "the sound server offers no output", 10000);

        // The first decoder in a fresh home makes GStreamer build its plugin registry, which
        // holds up the program for seconds on a loaded machine (11 s at load 12 here): an
        // event PC does that once, at its first music ever, so it is done before the clock
        // runs.
        {
            QAudioDecoder decoder;
            bool finished = false;
            connect(&decoder, &QAudioDecoder::bufferReady, &decoder, [&] { decoder.read(); });
            connect(&decoder, &QAudioDecoder::finished, &decoder, [&] { finished = true; });
            connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &decoder,
                    [&] { finished = true; });
            QAudioFormat format;
            format.setSampleRate(44100);
            format.setChannelCount(2);
            format.setSampleFormat(QAudioFormat::Int16);
            decoder.setAudioFormat(format);
            decoder.setSource(QUrl::fromLocalFile(music));
            decoder.start();
            QTRY_VERIFY2_WITH_TIMEOUT(finished, "GStreamer does not start", 120000);
        }

        testing::DataFolder data;
        data.writeSettings("[zbt]\r\nlx=真\r\n禁用特效=真\r\n");
        QFile source(music);
        QVERIFY(source.open(QIODevice::ReadOnly));
        data.writeFile(QStringLiteral("wav/bjyy.mp3"), source.readAll());
        StageWindow stage(data.path());
        stage.prizeDraw().setTable({1, 1, 1, 1, 1, 1, 1, 1});
        DrawControl& control = stage.drawControl();
        QPushButton* button = stage.components().drawButton;

        QProcess recorder;
        recorder.setReadChannel(QProcess::StandardOutput);
        connect(&recorder, &QProcess::readyReadStandardOutput, this,
                [&] { m_recording += recorder.readAllStandardOutput(); });
        // Times are measured from the recording's first sample: the first data that arrives
        // started that long ago.
        QElapsedTimer clock;
        clock.start();
        qint64 originMs = -1;
        connect(&recorder, &QProcess::readyReadStandardOutput, this, [&] {
            if (originMs < 0 && !m_recording.isEmpty()) {
                originMs = clock.elapsed() - m_recording.size() / 2 * 1000 / kRecordingRate;
            }
        });
        recorder.start(
            QStringLiteral("pacat"),
            {"-r", "--raw", "--device=nullsink.monitor", "--format=s16le", "--channels=1",
             QStringLiteral("--rate=%1").arg(kRecordingRate), "--latency-msec=20"});
        QVERIFY2(recorder.waitForStarted(5000), "pacat does not start");
        QTRY_VERIFY2_WITH_TIMEOUT(originMs >= 0, "pacat records nothing", 10000);
        auto now = [&] {
            return clock.elapsed() - originMs;
        };

        QTest::qWait(kPauseMs);
        for (int spin = 0; spin < kSpins; ++spin) {
            Spin times{now(), 0};
            control.startRequest();
            QCOMPARE(button->text(), QStringLiteral("停止"));
            QTest::qWait(kSpinMs);
            auto* player = dynamic_cast<QObject*>(&stage.sound());
            QVERIFY(player != nullptr);
            for (const QAudioSink* output : player->findChildren<QAudioSink*>()) {
                qInfo("music output: state %d, error %d, buffer %lld bytes", int(output->state()),
                      int(output->error()), qlonglong(output->bufferSize()));
            }
            times.stopMs = now();
            control.stopRequest();
            QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("开始"), 2000);
            m_spins << times;
            QTest::qWait(kPauseMs);
        }
        QTest::qWait(300);
        recorder.terminate();
        QVERIFY2(recorder.waitForFinished(3000), "pacat does not end");
        m_recording += recorder.readAllStandardOutput();
        for (const Spin& spin : m_spins) {
            qInfo("spin from %lld ms to %lld ms", spin.startMs, spin.stopMs);
        }
        // For a look at what was heard: 8 kHz mono 16-bit samples.
        if (const QString keep = qEnvironmentVariable("ROTAFOR_KEEP_RECORDING"); !keep.isEmpty()) {
            QFile copy(keep);
            if (copy.open(QIODevice::WriteOnly)) {
                copy.write(m_recording);
            }
        }
        // pacat loses what it still buffers when it is ended: ask only for the last pause.
        QVERIFY2(levelAt(m_spins.last().stopMs + kQuietMs, kMusicHz) >= 0,
                 qPrintable(QStringLiteral("the recording holds only %1 ms")
                                .arg(m_recording.size() / 2 * 1000 / kRecordingRate)));
    }

    // The music begins soon after the start (the first draw also waits for GStreamer's first
    // start and the decoding, which take seconds on a loaded machine), and from then to the
    // stop no 100 ms stretch lacks it: it loops without a gap through a spin several times
    // its length, and so in every spin.
    void musicIsHeardThroughEverySpin() {
        for (int spin = 0; spin < m_spins.size(); ++spin) {
            const Spin& s = m_spins[spin];
            const qint64 allowed = spin == 0 ? 6000 : 500;
            qint64 onset = s.startMs;
            while (onset < s.startMs + allowed && levelAt(onset, kMusicHz) <= 1500) {
                onset += kWindowMs / 4;
            }
            qInfo("spin %d: music heard %lld ms after the start", spin + 1, onset - s.startMs);
            QVERIFY2(onset < s.startMs + allowed,
                     qPrintable(QStringLiteral("spin %1: no music within %2 ms of the start")
                                    .arg(spin + 1)
                                    .arg(allowed)));
            for (qint64 at = onset; at + kWindowMs <= s.stopMs - 100; at += kWindowMs) {
                const double level = levelAt(at, kMusicHz);
                QVERIFY2(level > 1500,
                         qPrintable(QStringLiteral("spin %1: music level %2 at %3 ms of %4")
                                        .arg(spin + 1)
                                        .arg(level)
                                        .arg(at - s.startMs)
                                        .arg(s.stopMs - s.startMs)));
            }
        }
    }

    void musicEndsAtTheStop() {
        for (int spin = 0; spin < m_spins.size(); ++spin) {
            const qint64 quietUntil = m_spins[spin].stopMs + kQuietMs;
            for (qint64 at = m_spins[spin].stopMs + 300; at + kWindowMs <= quietUntil - 100;
                 at += kWindowMs) {
                const double level = levelAt(at, kMusicHz);
                QVERIFY2(
                    level < 200,
                    qPrintable(QStringLiteral("spin %1: music level %2 at %3 ms after the stop")
                                   .arg(spin + 1)
                                   .arg(level)
                                   .arg(at - m_spins[spin].stopMs)));
            }
        }
    }

    // The first bell of the win sound rings within half a second of each stop, and not
    // before the stop.
    void winSoundFollowsTheStop() {
        for (int spin = 0; spin < m_spins.size(); ++spin) {
            const qint64 stop = m_spins[spin].stopMs;
            double loudest = 0;
            for (qint64 at = stop - 50; at <= stop + 500; at += kWindowMs / 2) {
                loudest = std::max(loudest, levelAt(at, kWinHz));
            }
            QVERIFY2(loudest > 1500,
                     qPrintable(
                         QStringLiteral("spin %1: win sound level %2").arg(spin + 1).arg(loudest)));
            const double before = levelAt(stop - 1000, kWinHz);
            QVERIFY2(before < 200, qPrintable(QStringLiteral("spin %1: win sound level %2 "
                                                             "a second before the stop")
                                                  .arg(spin + 1)
                                                  .arg(before)));
        }
    }
};

QTEST_MAIN(MusicLoopTest)
#include "music_loop_test.moc"
