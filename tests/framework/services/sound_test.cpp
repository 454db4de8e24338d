/*
 * Exercises SoundPlayer's music and sound requests against a generated WAVE tone and a text file
 * named as MP3, both in a temporary directory. Tests without an audio output check that requests
 * are only remembered, create no media objects and print no messages. Tests built with
 * DeviceCheck::Skipped let the player really play, and check through isMusicPlaying and musicPath
 * that finite and unplayable requests end, endless ones continue, and a replaced request does not
 * end its successor.
 */
#include "framework/services/sound.h"

#include <cmath>

#include <QAudioDevice>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using rotafor::services::SoundPlayer;

namespace {

// A mono 16-bit PCM WAVE file with a 440 Hz tone.
QByteArray toneWave(int milliseconds) {
    // Eight thousand samples per second of two bytes each: 150 ms gives 1200 samples and 2400 data
    // bytes.
    constexpr int kRate = 8000;
    const int samples = kRate * milliseconds / 1000;
    QByteArray data;
    for (int i = 0; i < samples; ++i) {
        const auto sample = static_cast<qint16>(8000.0 * std::sin(i * 2.0 * M_PI * 440.0 / kRate));
        data.append(reinterpret_cast<const char*>(&sample), 2);
    }
    auto le32 = [](quint32 value) {
        const quint32 little = qToLittleEndian(value);
        return QByteArray(reinterpret_cast<const char*>(&little), 4);
    };
    auto le16 = [](quint16 value) {
        const quint16 little = qToLittleEndian(value);
        return QByteArray(reinterpret_cast<const char*>(&little), 2);
    };
    const auto size = static_cast<quint32>(data.size());
    // The 44-byte header: the RIFF size counts the 36 header bytes after it plus the data, so 2400
    // data bytes give 2436; then PCM format 1, one channel, the rate, a byte rate of rate times 2,
    // block align 2 and 16 bits.
    return "RIFF" + le32(36 + size) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(kRate) +
           le32(kRate * 2) + le16(2) + le16(16) + "data" + le32(size) + data;
}

// Every Qt message sent while recordMessage is installed lands here, so a test can require that
// none were printed.
QStringList g_messages;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_messages << message;
}

}  // namespace

class SoundTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The directory lives as long as the test object, so both files stay for every test.
        m_tone = m_dir.filePath("tone.wav");
        QFile tone(m_tone);
        QVERIFY(tone.open(QIODevice::WriteOnly));
        tone.write(toneWave(150));
        QFile notSound(m_dir.filePath("text.mp3"));
        QVERIFY(notSound.open(QIODevice::WriteOnly));
        notSound.write("this is no sound at all\n");
    }

    // Without an audio output the requests are remembered but nothing plays and nothing
    // is printed.
    void withoutOutput_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("repeatCount");
        QTest::addColumn<bool>("requested");
        // Any negative count is a request to play and 0 is none; the empty file name makes the
        // path the temporary directory itself.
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
        // Every row assumes there is no output, so the test cannot run where one exists.
        if (!QMediaDevices::audioOutputs().isEmpty()) {
            QSKIP("this machine has an audio output");
        }
        g_messages.clear();
        // Restored only after the player's scope ends, so messages from its destruction are
        // recorded too.
        const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        {
            SoundPlayer player;
            player.playMusic(m_dir.path() + "/" + file, repeatCount);
            QCOMPARE(player.isMusicPlaying(), requested);
            player.playWinSound();
            QTest::qWait(50);
            // Without an output the player has no media player or sound effect children at all.
            QVERIFY(player.findChildren<QMediaPlayer*>().isEmpty());
            QVERIFY(player.findChildren<QSoundEffect*>().isEmpty());
            player.stopAll();
            QVERIFY(!player.isMusicPlaying());
        }
        qInstallMessageHandler(previous);
        QCOMPARE(g_messages, QStringList());
    }

    void emptyPathPlaysNothing() {
        SoundPlayer player;
        player.playMusic(QString());
        QVERIFY(!player.isMusicPlaying());
        QCOMPARE(player.musicPath(), QString());
    }

    void backslashPathIsAccepted() {
        SoundPlayer player;
        QString windowsStyle = m_tone;
        // musicPath gives the path back with forward slashes, equal to the original.
        windowsStyle.replace('/', '\\');
        player.playMusic(windowsStyle);
        QVERIFY(player.isMusicPlaying());
        QCOMPARE(player.musicPath(), m_tone);
        player.stopAll();
    }

    void countZeroStopsTheMusic() {
        SoundPlayer player;
        player.playMusic(m_tone);
        QVERIFY(player.isMusicPlaying());
        // A count of 0 ends the current music and clears its path.
        player.playMusic(m_tone, 0);
        QVERIFY(!player.isMusicPlaying());
        QCOMPARE(player.musicPath(), QString());
    }

    // The playback itself, into GStreamer's dummy output when there is no device.
    void finiteCountEnds() {
        // Skipping the device check lets the two 150 ms plays run to their end within the 20
        // second limit.
        SoundPlayer player(QUrl(), SoundPlayer::DeviceCheck::Skipped);
        player.playMusic(m_tone, 2);
        QVERIFY(player.isMusicPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!player.isMusicPlaying(), 20000);
    }

    void endlessLoopKeepsPlaying() {
        SoundPlayer player(QUrl(), SoundPlayer::DeviceCheck::Skipped);
        player.playMusic(m_tone, -1);
        auto* media = player.findChild<QMediaPlayer*>();
        QVERIFY(media != nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(media->playbackState(), QMediaPlayer::PlayingState, 20000);
        // Several times the file's length.
        QTest::qWait(800);
        QVERIFY(player.isMusicPlaying());
        QCOMPARE(media->playbackState(), QMediaPlayer::PlayingState);
        player.stopAll();
        QVERIFY(!player.isMusicPlaying());
        QCOMPARE(media->playbackState(), QMediaPlayer::StoppedState);
    }

    void unplayableFileEndsTheRequest() {
        SoundPlayer player(QUrl(), SoundPlayer::DeviceCheck::Skipped);
        // The text file cannot be decoded, and even an endless request for it must end.
        player.playMusic(m_dir.filePath("text.mp3"), -1);
        QTRY_VERIFY_WITH_TIMEOUT(!player.isMusicPlaying(), 20000);
    }

    // Reports of the music that was replaced do not end the new one.
    void replacedMusicKeepsTheNewOne() {
        SoundPlayer player(QUrl(), SoundPlayer::DeviceCheck::Skipped);
        player.playMusic(m_dir.filePath("text.mp3"), -1);
        player.playMusic(m_tone, -1);
        auto* media = player.findChild<QMediaPlayer*>();
        QVERIFY(media != nullptr);
        // A failure from the text file may come after the replacement, so the test waits 300 ms
        // more and checks that the tone is still the current music.
        QTRY_COMPARE_WITH_TIMEOUT(media->playbackState(), QMediaPlayer::PlayingState, 20000);
        QTest::qWait(300);
        QVERIFY(player.isMusicPlaying());
        QCOMPARE(player.musicPath(), m_tone);
        // The player gets the checked file through its open descriptor.
        QCOMPARE(QFileInfo(media->source().toLocalFile()).canonicalFilePath(),
                 QFileInfo(m_tone).canonicalFilePath());
    }

private:
    QTemporaryDir m_dir;
    QString m_tone;
};

QTEST_MAIN(SoundTest)
#include "sound_test.moc"
