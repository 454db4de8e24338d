// The sound player without an audio output (the test points PULSE_SERVER nowhere), and the
// loop that feeds decoded music to an output. Real playback is heard in music_loop_e2e.
#include "framework/audio/sound.h"

#include <cmath>

#include <QAudioSink>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "framework/audio/music_decoding.h"
#include "framework/audio/pcm_loop.h"

using rotafor::services::DecodedSound;
using rotafor::services::MultimediaSoundPlayer;
using rotafor::services::MusicDecoding;
using rotafor::services::PcmLoop;

namespace {

// Rate shared by the generated WAVE tone and the counted samples: at 8000 Hz one millisecond is 8
// mono samples, which is 16 bytes at 16 bits.
constexpr int kRate = 8000;

// A mono 16-bit PCM WAVE file with a 440 Hz tone.
QByteArray toneWave(int milliseconds) {
    // Whole samples for the duration, multiplying before dividing: 150 ms gives 8000 * 150 / 1000
    // = 1200 samples, or 2400 bytes.
    const int samples = kRate * milliseconds / 1000;
    QByteArray data;
    for (int i = 0; i < samples; ++i) {
        const auto sample = static_cast<qint16>(8000.0 * std::sin(i * 2.0 * M_PI * 440.0 / kRate));
        data.append(reinterpret_cast<const char*>(&sample), 2);
    }
    // le32 and le16 write header fields in little-endian byte order, which RIFF requires whatever
    // the host order.
    auto le32 = [](quint32 value) {
        const quint32 little = qToLittleEndian(value);
        return QByteArray(reinterpret_cast<const char*>(&little), 4);
    };
    auto le16 = [](quint16 value) {
        const quint16 little = qToLittleEndian(value);
        return QByteArray(reinterpret_cast<const char*>(&little), 2);
    };
    const auto size = static_cast<quint32>(data.size());
    // 44-byte header, then the samples. The RIFF size counts everything after its own 8 bytes, so
    // it is 36 + data size (2436 for 150 ms). Then come a 16-byte fmt chunk (PCM format 1, one
    // channel, the rate, a byte rate of rate * 2, a block align of 2 and 16 bits) and the data
    // chunk with its size.
    return "RIFF" + le32(36 + size) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(kRate) +
           le32(kRate * 2) + le16(2) + le16(16) + "data" + le32(size) + data;
}

// Mono 16-bit samples 0, 1, 2, ... `count` - 1.
std::shared_ptr<DecodedSound> countingSamples(int count, bool complete = true) {
    // Builds the decoded sound directly, with no decoder, so the PcmLoop tests can check each
    // sample by its value. Passing complete = false imitates a decoder that is still working.
    auto sound = std::make_shared<DecodedSound>();
    sound->format.setSampleRate(kRate);
    sound->format.setChannelCount(1);
    sound->format.setSampleFormat(QAudioFormat::Int16);
    for (int i = 0; i < count; ++i) {
        const auto sample = static_cast<qint16>(i);
        sound->samples.append(reinterpret_cast<const char*>(&sample), 2);
    }
    sound->complete = complete;
    return sound;
}

// Reads little-endian 16-bit samples. A trailing odd byte is skipped, because each step needs both
// i and i + 1 inside the array.
QList<qint16> samplesOf(const QByteArray& bytes) {
    QList<qint16> samples;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        samples << qFromLittleEndian<qint16>(bytes.constData() + i);
    }
    return samples;
}

// durationForBytes gives microseconds, so dividing by 1000 gives milliseconds: 2400 bytes of mono
// Int16 at 8000 Hz give 150000 µs, which is 150 ms.
qint64 durationMs(const MusicDecoding& decoding) {
    return decoding.sound()->format.durationForBytes(
               static_cast<qint32>(decoding.sound()->samples.size())) /
           1000;
}

// Holds every message logged while recordMessage is installed. withoutOutput clears it first and
// expects it to be empty afterwards.
QStringList g_messages;

// Keeps only the text, whatever the message type, so a warning or debug line also fails
// withoutOutput.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_messages << message;
}

}  // namespace

// Each slot makes its own MultimediaSoundPlayer. QtTest runs initTestCase before every other slot
// whatever their order, so the files in m_dir already exist when the playback slots run.
class SoundTest : public QObject {
    Q_OBJECT

private slots:
    // Reaching the sound system may wait for a sound server: done once, when asked or at the
    // first sound.
    void connectsToTheSoundSystemWhenAskedOrAtTheFirstSound() {
        MultimediaSoundPlayer asked;
        // The number of QMediaDevices children shows whether the player has reached the sound
        // system. There is none until it is asked, and a second connectToOutput must not add
        // another.
        QVERIFY(asked.findChildren<QMediaDevices*>().isEmpty());
        asked.connectToOutput();
        asked.connectToOutput();
        QCOMPARE(asked.findChildren<QMediaDevices*>().size(), 1);
        MultimediaSoundPlayer played;
        played.playWinSound();
        QCOMPARE(played.findChildren<QMediaDevices*>().size(), 1);
    }

    void initTestCase() {
        // If initTestCase fails, no other slot runs. The checks that nothing plays and nothing
        // prints only mean something when there is no output device.
        QVERIFY2(QMediaDevices::audioOutputs().isEmpty(),
                 "these tests run without audio output: PULSE_SERVER must point nowhere");
        QVERIFY(m_dir.isValid());
        m_tone = m_dir.filePath("tone.wav");
        QFile tone(m_tone);
        QVERIFY(tone.open(QIODevice::WriteOnly));
        tone.write(toneWave(150));
        QFile notSound(m_dir.filePath("text.mp3"));
        QVERIFY(notSound.open(QIODevice::WriteOnly));
        // A text file with an .mp3 suffix, so it exists but cannot be decoded.
        notSound.write("this is no sound at all\n");
    }

    // Without an audio output the requests are remembered but nothing plays and nothing
    // is printed.
    void withoutOutput_data() {
        // The requested column is the expected isMusicPlaying. Any negative count (-1 or -7) stays
        // requested, like a positive one. Zero, a missing file, and an empty name (which leaves
        // the directory path ending in "/") give no request.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("repeatCount");
        QTest::addColumn<bool>("requested");
        QTest::newRow("endless") << "tone.wav" << -1 << true;
        QTest::newRow("below -1") << "tone.wav" << -7 << true;
        QTest::newRow("three times") << "tone.wav" << 3 << true;
        QTest::newRow("zero times") << "tone.wav" << 0 << false;
        QTest::newRow("missing file") << "none.mp3" << -1 << false;
        QTest::newRow("directory") << "" << -1 << false;
    }
    void withoutOutput() {
        QFETCH(QString, file);
        QFETCH(int, repeatCount);
        QFETCH(bool, requested);
        // Cleared before the handler goes in, so only this row's messages are compared.
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        {
            MultimediaSoundPlayer player;
            QVERIFY(!player.hasAudioOutput());
            player.playMusic(m_dir.path() + "/" + file, repeatCount);
            QCOMPARE(player.isMusicPlaying(), requested);
            player.playWinSound();
            // Runs the event loop, so any deferred work gets its chance to create a sink or
            // effect, or to print.
            QTest::qWait(100);
            QCOMPARE(player.isMusicPlaying(), requested);
            // Neither the music nor the win sound may create a QAudioSink or QSoundEffect when
            // there is no output.
            QVERIFY(player.findChildren<QAudioSink*>().isEmpty());
            QVERIFY(player.findChildren<QSoundEffect*>().isEmpty());
            player.stopAll();
            QVERIFY(!player.isMusicPlaying());
        }
        qInstallMessageHandler(previous);
        QCOMPARE(g_messages, QStringList());
    }

    void emptyPathPlaysNothing() {
        MultimediaSoundPlayer player;
        player.playMusic(QString());
        QVERIFY(!player.isMusicPlaying());
        // An empty musicPath means no request is held.
        QCOMPARE(player.musicPath(), QString());
    }

    void backslashPathIsAccepted() {
        MultimediaSoundPlayer player;
        QString windowsStyle = m_tone;
        windowsStyle.replace('/', '\\');
        player.playMusic(windowsStyle);
        QVERIFY(player.isMusicPlaying());
        // The backslashes come back as forward slashes, so musicPath equals m_tone.
        QCOMPARE(player.musicPath(), m_tone);
        player.stopAll();
    }

    void countZeroStopsTheMusic() {
        MultimediaSoundPlayer player;
        player.playMusic(m_tone);
        QVERIFY(player.isMusicPlaying());
        // A count of zero ends a playing request and clears its path, just as stopAll does.
        player.playMusic(m_tone, 0);
        QVERIFY(!player.isMusicPlaying());
        QCOMPARE(player.musicPath(), QString());
    }

    void unplayableFileEndsTheRequest() {
        MultimediaSoundPlayer player;
        player.playMusic(m_dir.filePath("text.mp3"), -1);
        // The failure to decode shows up later, so the check polls for up to 20 s until the
        // request drops.
        QTRY_VERIFY_WITH_TIMEOUT(!player.isMusicPlaying(), 20000);
    }

    // Reports of the music that was replaced do not end the new one.
    void replacedMusicKeepsTheNewOne() {
        MultimediaSoundPlayer player;
        // The undecodable file is replaced at once, so its failure reports arrive while the tone
        // is the current music.
        player.playMusic(m_dir.filePath("text.mp3"), -1);
        player.playMusic(m_tone, -1);
        auto* decoding = player.findChild<MusicDecoding*>();
        QVERIFY(decoding != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(decoding->sound()->complete, 20000);
        // A further wait after the tone has decoded, giving late reports about text.mp3 time to
        // arrive and to be ignored.
        QTest::qWait(200);
        QVERIFY(player.isMusicPlaying());
        QCOMPARE(player.musicPath(), m_tone);
    }

    // Every draw starts the same music: it is decoded once, and again only when the file
    // has been replaced.
    void musicIsDecodedOnceUntilTheFileChanges() {
        const QString path = m_dir.filePath("song.wav");
        // Removed first because QFile::copy does not overwrite an existing file. The copy can then
        // be rewritten without touching tone.wav, which the other slots use.
        QFile::remove(path);
        QVERIFY(QFile::copy(m_tone, path));
        MultimediaSoundPlayer player;
        player.playMusic(path, -1);
        // A QPointer turns null when the decoding object is deleted, which shows whether a new
        // decoding replaced it.
        QPointer<MusicDecoding> first = player.findChild<MusicDecoding*>();
        QVERIFY(first != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(first->sound()->complete, 20000);
        QVERIFY(!first->hasFailed());
        QCOMPARE(first->sound()->format.sampleFormat(), QAudioFormat::Int16);
        // Within 5 ms of the 150 ms that initTestCase wrote.
        QVERIFY(qAbs(durationMs(*first) - 150) <= 5);

        player.stopAll();
        player.playMusic(path, -1);
        // After a stop and a replay of the unchanged file, the only decoding child is still the
        // first object.
        QCOMPARE(player.findChildren<MusicDecoding*>(), QList<MusicDecoding*>{first.data()});

        QFile replaced(path);
        QVERIFY(replaced.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A 300 ms tone changes both the size and the content, so the next playMusic must drop the
        // old decoding.
        replaced.write(toneWave(300));
        replaced.close();
        player.playMusic(path, -1);
        // Null right after playMusic with no event loop in between, so the old decoding is deleted
        // during that call.
        QVERIFY(first.isNull());
        auto* second = player.findChild<MusicDecoding*>();
        QVERIFY(second != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(second->sound()->complete, 20000);
        QVERIFY(qAbs(durationMs(*second) - 300) <= 5);
    }

    // The loop runs the end of each pass straight into the start of the next, whatever
    // size the output asks for.
    void loopRepeatsTheSamplesWithoutAGap_data() {
        QTest::addColumn<int>("passes");
        QTest::addColumn<int>("readSize");
        // 14 bytes are 7 samples, which does not divide 100, so reads straddle the join between
        // passes. 4096 bytes are more than a whole 200-byte pass.
        QTest::newRow("twice in odd reads") << 2 << 14;
        QTest::newRow("three times in large reads") << 3 << 4096;
    }
    void loopRepeatsTheSamplesWithoutAGap() {
        QFETCH(int, passes);
        QFETCH(int, readSize);
        PcmLoop loop(countingSamples(100), passes);
        QVERIFY(loop.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QByteArray all;
        // The cap of 1000 reads stops a loop that never finishes from hanging the test. Two passes
        // at 14 bytes need 400 / 14, which rounds up to 29 reads.
        for (int reads = 0; reads < 1000 && !loop.finished(); ++reads) {
            const QByteArray chunk = loop.read(readSize);
            // An even chunk size means no sample is split between reads.
            QVERIFY(chunk.size() % 2 == 0);
            all += chunk;
        }
        QVERIFY(loop.finished());
        QCOMPARE(loop.read(readSize), QByteArray());
        const QList<qint16> samples = samplesOf(all);
        QCOMPARE(samples.size(), 100 * passes);
        for (int i = 0; i < samples.size(); ++i) {
            // Sample 100 must be 0 again, so the join has neither a gap nor a repeated sample.
            QCOMPARE(samples[i], qint16(i % 100));
        }
    }

    void endlessLoopNeverEnds() {
        PcmLoop loop(countingSamples(50), -1);
        QVERIFY(loop.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        for (int pass = 0; pass < 500; ++pass) {
            // Each 100-byte read is exactly one pass of 50 samples, so every read runs from 0 to
            // 49.
            const QList<qint16> samples = samplesOf(loop.read(2 * 50));
            QCOMPARE(samples.size(), 50);
            QCOMPARE(samples.first(), qint16(0));
            QCOMPARE(samples.last(), qint16(49));
        }
        QVERIFY(!loop.finished());
        // After 500 full passes the expected count is 499: a pass counts only once reading wraps
        // back to the start, and the last pass has not done so yet.
        QCOMPARE(loop.passesCompleted(), 499);
    }

    // While the decoder is behind, the output gets silence rather than running dry.
    void loopGivesSilenceUntilTheDecoderCatchesUp() {
        auto sound = countingSamples(10, false);
        PcmLoop loop(sound, -1);
        QVERIFY(loop.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        // Sixteen samples are asked for, but only 10 are decoded, so 6 zero samples fill the rest.
        const QList<qint16> first = samplesOf(loop.read(2 * 16));
        QCOMPARE(first.size(), 16);
        QCOMPARE(first.mid(0, 10), samplesOf(sound->samples));
        QCOMPARE(first.mid(10), QList<qint16>(6, 0));
        sound->samples.append(countingSamples(4)->samples);
        sound->complete = true;
        // The sound is now 0..9 followed by 0..3. The next read starts at sample 10, so the
        // silence did not move the position. It gives 0, 1, 2, 3 and then wraps to sample 0.
        QCOMPARE(samplesOf(loop.read(2 * 5)), (QList<qint16>{0, 1, 2, 3, 0}));
    }

private:
    // QTemporaryDir deletes its directory when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_tone;
};

QTEST_MAIN(SoundTest)
#include "sound_test.moc"
