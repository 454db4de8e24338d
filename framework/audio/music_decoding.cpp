#include "framework/audio/music_decoding.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QUrl>

#include <sys/stat.h>

#include "framework/files/files.h"
#include "framework/io/regular_file.h"

namespace rotafor::services {
namespace {

// Grows `bytes` for `more`, doubling but never past `limit`: a held part that stops at its
// limit takes no more memory than the limit.
void reserveFor(QByteArray& bytes, qsizetype more, qsizetype limit) {
    const qsizetype needed = bytes.size() + more;
    if (needed <= bytes.capacity()) {
        return;
    }
    bytes.reserve(std::max(needed, std::min(limit, 2 * needed)));
}

}  // namespace

MusicDecoding::MusicDecoding(const QString& path, QObject* parent)
    : MusicDecoding(path, Limits{}, parent) {}

MusicDecoding::MusicDecoding(const QString& path, Limits limits, QObject* parent)
    : QObject(parent), m_path(path), m_limits(limits) {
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
    startDecoder();
}

MusicDecoding::~MusicDecoding() {
    // A loop that outlives this object plays the held part only.
    m_sound->rest = nullptr;
    if (m_decoder != nullptr) {
        m_decoder->stop();
    }
    if (m_file >= 0) {
        ::close(m_file);
    }
}

bool MusicDecoding::matchesFile() const {
    return FileIdentity::of(m_path) == m_identity;
}

void MusicDecoding::startDecoder() {
    if (m_decoder != nullptr) {
        m_decoder->disconnect(this);
        m_decoder->stop();
        m_decoder->deleteLater();
    }
    m_decoder = new QAudioDecoder(this);
    ++m_decodeCount;
    m_passBytes = 0;
    m_passEnded = false;
    m_ahead.clear();
    m_aheadRead = 0;
    m_restRead = 0;
    connect(m_decoder, &QAudioDecoder::bufferReady, this, &MusicDecoding::takeBuffers);
    connect(m_decoder, &QAudioDecoder::finished, this, &MusicDecoding::finish);
    connect(m_decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this, [this] {
        if (m_sound->complete) {
            m_passEnded = true;  // the loop goes back to the start a little early
        } else {
            fail(m_decoder->errorString());
        }
    });
    // GStreamer converts to this; without a format asked for, MP3 decoding fails on this Qt.
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    m_decoder->setAudioFormat(format);
    // A fresh open of the descriptor's file for every pass, at its start.
    m_decoder->setSource(QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(m_file)));
    m_decoder->start();
}

qsizetype MusicDecoding::heldLimit() const {
    const qsizetype frame = std::max(1, m_sound->format.bytesPerFrame());
    return m_limits.heldBytes - m_limits.heldBytes % frame;
}

bool MusicDecoding::hasRoom() const {
    return m_passBytes < heldLimit() || m_ahead.size() - m_aheadRead < m_limits.aheadBytes;
}

void MusicDecoding::takeBuffers() {
    // What is left in the decoder waits there, and the decoder with it, until the player
    // has read enough to make room.
    while (!m_failed && m_decoder != nullptr && hasRoom() && m_decoder->bufferAvailable()) {
        const QAudioBuffer buffer = m_decoder->read();
        if (!buffer.isValid()) {
            continue;
        }
        const bool first = !m_sound->format.isValid();
        if (!first && buffer.format() != m_sound->format) {
            continue;  // a change of format in mid-file; keep what fits the output
        }
        m_sound->format = buffer.format();
        take(buffer.constData<char>(), buffer.byteCount());
        if (first) {
            emit started();
        }
    }
}

void MusicDecoding::take(const char* data, qsizetype size) {
    const qsizetype held = heldLimit();
    if (m_passBytes < held) {
        const qsizetype part = std::min(size, held - m_passBytes);
        if (m_decodeCount == 1) {
            reserveFor(m_sound->samples, part, held);
            m_sound->samples.append(data, part);
        }
        // Later passes decode the held part again and skip it.
        data += part;
        size -= part;
        m_passBytes += part;
    }
    if (size > 0) {
        if (m_sound->rest == nullptr) {
            m_sound->rest = this;
            m_sound->complete = true;
            emit finished();
        }
        if (m_aheadRead > 0 && m_ahead.size() + size > m_ahead.capacity()) {
            // Moves what is unread to the front, keeping the memory the buffer has.
            const qsizetype unread = m_ahead.size() - m_aheadRead;
            std::memmove(m_ahead.data(), m_ahead.constData() + m_aheadRead,
                         static_cast<size_t>(unread));
            m_ahead.resize(unread);
            m_aheadRead = 0;
        }
        m_ahead.append(data, size);
        m_passBytes += size;
    }
    m_peakSampleBytes =
        std::max(m_peakSampleBytes, m_sound->samples.capacity() + m_ahead.capacity());
}

void MusicDecoding::finish() {
    if (m_failed) {
        return;
    }
    takeBuffers();
    m_passEnded = true;
    if (m_sound->complete) {
        return;
    }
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
    m_sound->rest = nullptr;
    if (m_decoder != nullptr) {
        m_decoder->stop();
    }
    emit failed(message);
}

qint64 MusicDecoding::read(char* data, qint64 maxSize) {
    const qint64 chunk = std::min<qint64>(maxSize, m_ahead.size() - m_aheadRead);
    if (chunk > 0) {
        std::memcpy(data, m_ahead.constData() + m_aheadRead, static_cast<size_t>(chunk));
        m_aheadRead += chunk;
        m_restRead += chunk;
    }
    takeBuffers();
    return chunk;
}

bool MusicDecoding::atEnd() const {
    return m_passEnded && m_aheadRead >= m_ahead.size();
}

void MusicDecoding::rewind() {
    if (m_restRead == 0 || m_failed) {
        return;  // nothing of this pass read yet: it goes on right after the held part
    }
    startDecoder();
}

}  // namespace rotafor::services
