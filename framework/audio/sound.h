#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "framework/audio/sound_player.h"

class QAudioSink;
class QMediaDevices;
class QSoundEffect;

namespace rotafor::services {

class MusicDecoding;
class PcmLoop;

// Background music and the short win sound through Qt Multimedia. The music file is decoded
// once into samples, which an audio output then plays in a loop; a loop of the media player
// itself leaves a gap at each seam and, through PulseAudio, may fall silent after a pass or
// two. A replaced file (same name, new size or time) is decoded afresh.
//
// On a machine without audio output nothing is played and nothing is printed, but the
// music request is remembered: isMusicPlaying() reports it, and the music starts when
// an output appears (an output that goes away stops the sound and keeps the request).
class MultimediaSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT

public:
    // The win sound is the built-in one.
    explicit MultimediaSoundPlayer(QObject* parent = nullptr);
    MultimediaSoundPlayer(const QUrl& winSoundUrl, QObject* parent);
    ~MultimediaSoundPlayer() override;

    void playMusic(const QString& path, int repeatCount = -1) override;
    void playWinSound() override;
    void stopAll() override;
    void connectToOutput() override;
    bool lacksOutput() const override { return m_devices != nullptr && !m_outputAvailable; }

    // True from a playMusic() that plays something until stopAll(), the next playMusic(),
    // the end of the last repetition or a file that cannot be decoded. Without an audio
    // output a finite count never plays, so it stays requested until stopped.
    bool isMusicPlaying() const { return !m_musicPath.isEmpty(); }

    // The local path of the music requested, empty when none is.
    QString musicPath() const { return m_musicPath; }

    // False until connectToOutput() or the first sound has connected to the sound system.
    bool hasAudioOutput() const { return m_outputAvailable; }

private:
    void outputsChanged();
    void decode();
    void startOutput();
    void stopOutput();
    void outputStateChanged();
    void endMusic();
    QSoundEffect* winSound();

    QUrl m_winSoundUrl;
    QMediaDevices* m_devices = nullptr;
    bool m_outputAvailable = false;

    QString m_musicPath;
    int m_musicPasses = 0;
    // The last file decoded, kept so the next draw plays it without decoding it again.
    QPointer<MusicDecoding> m_decoding;
    QAudioSink* m_output = nullptr;
    PcmLoop* m_loop = nullptr;
    // Made on first use: without an output it would print warnings.
    QSoundEffect* m_win = nullptr;
};

}  // namespace rotafor::services
