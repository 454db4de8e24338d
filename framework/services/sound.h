#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QAudioOutput;
class QMediaDevices;
class QMediaPlayer;
class QSoundEffect;

namespace rotafor::services {

// Background music (MP3, or anything GStreamer plays) and the short win sound. Playback
// runs in the background; no call waits for it.
//
// On a machine without audio output nothing is played and nothing is printed, but the
// music request is remembered: isMusicPlaying() reports it, and the music starts when
// an output appears (an output that goes away stops the sound and keeps the request).
class SoundPlayer : public QObject {
    Q_OBJECT

public:
    enum class DeviceCheck {
        // Play only while the system lists an audio output.
        Required,
        // Play in any case (GStreamer then plays into a dummy output), for tests of the
        // playback itself on machines without sound.
        Skipped,
    };

    // The win sound is the built-in one.
    explicit SoundPlayer(QObject* parent = nullptr);
    SoundPlayer(const QUrl& winSoundUrl, DeviceCheck check, QObject* parent = nullptr);
    ~SoundPlayer() override;

    // Stops the music that is playing, then plays the file `repeatCount` times: 0 plays
    // nothing, -1 or below loops without end. An empty path, a missing file or a file
    // that cannot be played gives no music.
    void playMusic(const QString& path, int repeatCount = -1);

    // Plays the win sound once from the start, over the music.
    void playWinSound();

    // Stops the music and the win sound.
    void stopAll();

    // True from a playMusic() that plays something until stopAll(), the next playMusic(),
    // the end of the last repetition or a playback error. Without an audio output a
    // finite count never plays, so it stays requested until stopped.
    bool isMusicPlaying() const { return !m_musicPath.isEmpty(); }

    // The local path of the music requested, empty when none is.
    QString musicPath() const { return m_musicPath; }

    bool hasAudioOutput() const { return m_outputAvailable; }

private:
    bool outputListed() const;
    void outputsChanged();
    void startMusic();
    void stopMusicPlayer();
    void forgetMusic();
    void musicEnded();
    QSoundEffect* winSound();

    QUrl m_winSoundUrl;
    DeviceCheck m_check;
    QMediaDevices* m_devices = nullptr;
    bool m_outputAvailable = false;

    QString m_musicPath;
    int m_musicFile = -1;  // the music file, open while it is to be played
    int m_musicLoops = 0;
    // Counts the starts and stops of the player, to ignore its late reports of a run
    // that has been replaced.
    quint64 m_musicRun = 0;

    // Made on first use: the first start of GStreamer takes a noticeable moment, and
    // without an output it would print connection warnings.
    QMediaPlayer* m_music = nullptr;
    QAudioOutput* m_musicOutput = nullptr;
    QSoundEffect* m_win = nullptr;
};

}  // namespace rotafor::services
