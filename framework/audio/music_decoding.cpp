#include "framework/audio/music_decoding.h"

#include <unistd.h>

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QUrl>

#include <sys/stat.h>

#include "framework/files/files.h"
#include "framework/io/regular_file.h"

namespace rotafor::services {
MusicDecoding::MusicDecoding(const QString& path, QObject* parent)
    : QObject(parent), m_path(path), m_decoder(new QAudioDecoder(this)) {
    std::error_code error;
    m_file = io::openRegularFile(nativePath(path).toStdString(), io::kMediaFileLimit, error);
    struct stat status {};
    if (m_file < 0 || ::fstat(m_file, &status) != 0) {
        // Told once the caller has connected to the signals.
        QMetaObject::invokeMethod(
            this, [this] { fail(QStringLiteral("the music file cannot be read")); },
            Qt::QueuedConnection);
        return;
    }
    m_identity = FileIdentity::of(status);
    connect(m_decoder, &QAudioDecoder::bufferReady, this, &MusicDecoding::takeBuffers);
    connect(m_decoder, &QAudioDecoder::finished, this, &MusicDecoding::finish);
    connect(m_decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this,
            [this] { fail(m_decoder->errorString()); });
    // GStreamer converts to this; without a format asked for, MP3 decoding fails on this Qt.
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    m_decoder->setAudioFormat(format);
    m_decoder->setSource(QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(m_file)));
    m_decoder->start();
}

MusicDecoding::~MusicDecoding() {
    m_decoder->stop();
    if (m_file >= 0) {
        ::close(m_file);
    }
}

bool MusicDecoding::matchesFile() const {
    return FileIdentity::of(m_path) == m_identity;
}

void MusicDecoding::takeBuffers() {
    while (m_decoder->bufferAvailable()) {
        const QAudioBuffer buffer = m_decoder->read();
        if (!buffer.isValid()) {
            continue;
        }
        const bool first = !m_sound->format.isValid();
        if (!first && buffer.format() != m_sound->format) {
            continue;  // a change of format in mid-file; keep what fits the output
        }
        m_sound->format = buffer.format();
        m_sound->samples.append(buffer.constData<char>(), buffer.byteCount());
        if (first) {
            emit started();
        }
    }
}

void MusicDecoding::finish() {
    if (m_failed || m_sound->complete) {
        return;
    }
    takeBuffers();
    m_sound->complete = true;
    if (!m_sound->format.isValid()) {
        fail(QStringLiteral("no sound in the file"));
        return;
    }
    emit finished();
}

void MusicDecoding::fail(const QString& message) {
    if (m_failed) {
        return;
    }
    m_failed = true;
    m_sound->complete = true;
    m_decoder->stop();
    emit failed(message);
}

}  // namespace rotafor::services
