#include "framework/services/sound.h"

#include <unistd.h>

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QTimer>

#include "framework/io/regular_file.h"
#include "framework/services/files.h"
#include "resources/builtin_resources.h"

namespace rotafor::services {

SoundPlayer::SoundPlayer(QObject* parent)
    : SoundPlayer(resources::winSoundUrl(), DeviceCheck::Required, parent) {}

SoundPlayer::SoundPlayer(const QUrl& winSoundUrl, DeviceCheck check, QObject* parent)
    : QObject(parent), m_winSoundUrl(winSoundUrl), m_check(check) {
    m_devices = new QMediaDevices(this);
    connect(m_devices, &QMediaDevices::audioOutputsChanged, this, &SoundPlayer::outputsChanged);
    m_outputAvailable = outputListed();
    if (m_outputAvailable) {
        winSound();  // loads it now, so the first win does not wait for it
    }
}

SoundPlayer::~SoundPlayer() {
    stopAll();
}

void SoundPlayer::playMusic(const QString& path, int repeatCount) {
    stopMusicPlayer();
    forgetMusic();
    const QString local = toLocalPath(path);
    if (repeatCount == 0 || local.isEmpty()) {
        return;
    }
    // The player is given the file that was checked here, through its descriptor: no FIFO
    // or device reaches it, and any folder name works.
    std::error_code error;
    m_musicFile = io::openRegularFile(nativePath(local).toStdString(), io::kMediaFileLimit, error);
    if (m_musicFile < 0) {
        return;
    }
    m_musicPath = local;
    m_musicLoops = repeatCount < 0 ? static_cast<int>(QMediaPlayer::Infinite) : repeatCount;
    if (m_outputAvailable) {
        startMusic();
    }
}

void SoundPlayer::playWinSound() {
    if (!m_outputAvailable) {
        return;
    }
    QSoundEffect* effect = winSound();
    effect->stop();
    effect->play();
}

void SoundPlayer::forgetMusic() {
    m_musicPath.clear();
    if (m_musicFile >= 0) {
        ::close(m_musicFile);
        m_musicFile = -1;
    }
}

void SoundPlayer::stopAll() {
    stopMusicPlayer();
    forgetMusic();
    if (m_win != nullptr) {
        m_win->stop();
    }
}

bool SoundPlayer::outputListed() const {
    return m_check == DeviceCheck::Skipped || !QMediaDevices::audioOutputs().isEmpty();
}

void SoundPlayer::outputsChanged() {
    const bool available = outputListed();
    // A sound effect stays on the device it was made for: make a new one for the new default.
    delete m_win;
    m_win = nullptr;
    if (!available) {
        m_outputAvailable = false;
        stopMusicPlayer();
        return;
    }
    const bool appeared = !m_outputAvailable;
    m_outputAvailable = true;
    winSound();
    if (m_musicOutput != nullptr) {
        m_musicOutput->setDevice(QMediaDevices::defaultAudioOutput());
    }
    if (appeared && isMusicPlaying()) {
        startMusic();
    }
}

void SoundPlayer::startMusic() {
    if (m_music == nullptr) {
        m_music = new QMediaPlayer(this);
        m_musicOutput = new QAudioOutput(QMediaDevices::defaultAudioOutput(), m_music);
        m_music->setAudioOutput(m_musicOutput);
        connect(
            m_music, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) {
                    musicEnded();
                }
            });
        connect(m_music, &QMediaPlayer::errorOccurred, this, &SoundPlayer::musicEnded);
    }
    ++m_musicRun;
    m_music->setSource(QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(m_musicFile)));
    m_music->setLoops(m_musicLoops);
    m_music->play();
}

void SoundPlayer::stopMusicPlayer() {
    if (m_music == nullptr) {
        return;
    }
    ++m_musicRun;
    m_music->stop();
    // Dropping the source makes the next start open the file afresh, even when it has
    // been replaced under the same name.
    m_music->setSource(QUrl());
}

void SoundPlayer::musicEnded() {
    // The player may report from inside its own calls: stop it only once it has returned,
    // and only if that run is still the current one.
    QTimer::singleShot(0, this, [this, run = m_musicRun] {
        if (run == m_musicRun) {
            stopMusicPlayer();
            forgetMusic();
        }
    });
}

QSoundEffect* SoundPlayer::winSound() {
    if (m_win == nullptr) {
        m_win = new QSoundEffect(QMediaDevices::defaultAudioOutput(), this);
        m_win->setSource(m_winSoundUrl);
    }
    return m_win;
}

}  // namespace rotafor::services
