#include "framework/audio/sound.h"

#include <unistd.h>

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <QSoundEffect>

#include "framework/audio/music_decoding.h"
#include "framework/audio/pcm_loop.h"
#include "framework/files/files.h"
#include "framework/io/regular_file.h"
#include "resources/builtin_resources.h"

namespace rotafor::services {
namespace {

// A regular file of a sane size; anything else in its place is told to the operator once.
bool isPlayableFile(const QString& path) {
    std::error_code error;
    const int file =
        io::openRegularFile(nativePath(path).toStdString(), io::kMediaFileLimit, error);
    if (file < 0) {
        return false;
    }
    ::close(file);
    return true;
}

}  // namespace

MultimediaSoundPlayer::MultimediaSoundPlayer(QObject* parent)
    : MultimediaSoundPlayer(resources::winSoundUrl(), parent) {}

MultimediaSoundPlayer::MultimediaSoundPlayer(const QUrl& winSoundUrl, QObject* parent)
    : QObject(parent), m_winSoundUrl(winSoundUrl) {}

void MultimediaSoundPlayer::connectToOutput() {
    // Asking for the outputs connects to the sound server, which may take a while: it is
    // done once, when the stage stands or the first sound is asked for.
    if (m_devices != nullptr) {
        return;
    }
    m_devices = new QMediaDevices(this);
    connect(m_devices, &QMediaDevices::audioOutputsChanged, this,
            &MultimediaSoundPlayer::outputsChanged);
    m_outputAvailable = !QMediaDevices::audioOutputs().isEmpty();
    if (m_outputAvailable) {
        winSound();  // loads it now, so the first win does not wait for it
    }
}

MultimediaSoundPlayer::~MultimediaSoundPlayer() {
    stopAll();
}

void MultimediaSoundPlayer::playMusic(const QString& path, int repeatCount) {
    m_musicPath.clear();
    stopOutput();
    const QString local = toLocalPath(path);
    if (repeatCount == 0 || local.isEmpty() || !isPlayableFile(local)) {
        return;
    }
    connectToOutput();
    m_musicPath = local;
    m_musicPasses = repeatCount < 0 ? -1 : repeatCount;
    decode();
}

void MultimediaSoundPlayer::playWinSound() {
    connectToOutput();
    if (!m_outputAvailable) {
        return;
    }
    QSoundEffect* effect = winSound();
    effect->stop();
    effect->play();
}

void MultimediaSoundPlayer::stopAll() {
    m_musicPath.clear();
    stopOutput();
    if (m_win != nullptr) {
        m_win->stop();
    }
}

void MultimediaSoundPlayer::outputsChanged() {
    const bool available = !QMediaDevices::audioOutputs().isEmpty();
    // A sound effect and an audio sink stay on the device they were made for: make new
    // ones for the new default.
    delete m_win;
    m_win = nullptr;
    stopOutput();
    m_outputAvailable = available;
    if (!available) {
        return;
    }
    winSound();
    if (isMusicPlaying()) {
        startOutput();
    }
}

void MultimediaSoundPlayer::decode() {
    if (m_decoding != nullptr &&
        (m_decoding->path() != m_musicPath || !m_decoding->matchesFile())) {
        delete m_decoding.data();
    }
    if (m_decoding == nullptr) {
        m_decoding = new MusicDecoding(m_musicPath, this);
        connect(m_decoding, &MusicDecoding::started, this, &MultimediaSoundPlayer::startOutput);
        connect(m_decoding, &MusicDecoding::failed, this, &MultimediaSoundPlayer::endMusic);
        return;
    }
    if (m_decoding->hasFailed()) {
        m_musicPath.clear();
        return;
    }
    startOutput();
}

void MultimediaSoundPlayer::startOutput() {
    if (!isMusicPlaying() || !m_outputAvailable || m_output != nullptr || m_decoding == nullptr ||
        !m_decoding->sound()->format.isValid()) {
        return;
    }
    m_loop = new PcmLoop(m_decoding->sound(), m_musicPasses, this);
    m_loop->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_output =
        new QAudioSink(QMediaDevices::defaultAudioOutput(), m_decoding->sound()->format, this);
    connect(m_output, &QAudioSink::stateChanged, this, &MultimediaSoundPlayer::outputStateChanged);
    m_output->start(m_loop);
}

void MultimediaSoundPlayer::stopOutput() {
    if (m_output != nullptr) {
        m_output->disconnect(this);
        // Drops what the output still holds, so the music ends at once.
        m_output->reset();
        m_output->stop();
        m_output->deleteLater();
        m_output = nullptr;
    }
    if (m_loop != nullptr) {
        m_loop->deleteLater();
        m_loop = nullptr;
    }
}

void MultimediaSoundPlayer::outputStateChanged() {
    const bool ended = m_output->state() == QAudio::StoppedState ||
                       (m_output->state() == QAudio::IdleState && m_loop->finished());
    if (ended) {
        // Called from inside the output: it is deleted later, not here.
        endMusic();
    }
}

void MultimediaSoundPlayer::endMusic() {
    m_musicPath.clear();
    stopOutput();
}

QSoundEffect* MultimediaSoundPlayer::winSound() {
    if (m_win == nullptr) {
        m_win = new QSoundEffect(QMediaDevices::defaultAudioOutput(), this);
        m_win->setSource(m_winSoundUrl);
    }
    return m_win;
}

}  // namespace rotafor::services
