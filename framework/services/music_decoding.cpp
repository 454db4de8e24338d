/*
 * Decodes one file into a shared DecodedSound through QAudioDecoder, appending each buffer's bytes
 * as it arrives so that holders of sound() see the samples grow. The constructor records the
 * file's size and modification time for matchesFile, connects the decoder's signals and starts
 * decoding at once. started is emitted with the first accepted buffer, finished after the last
 * one, and failed at most once; after a failure or completion, finish does nothing.
 */
#include "framework/services/music_decoding.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QFileInfo>
#include <QUrl>

namespace rotafor::services {

MusicDecoding::MusicDecoding(const QString& path, QObject* parent)
    : QObject(parent), m_path(path), m_decoder(new QAudioDecoder(this)) {
    const QFileInfo file(path);
    // matchesFile compares the file against these values taken at construction.
    m_size = file.size();
    m_modified = file.lastModified();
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
    m_decoder->setSource(QUrl::fromLocalFile(path));
    m_decoder->start();
}

bool MusicDecoding::matchesFile() const {
    const QFileInfo file(m_path);
    return file.size() == m_size && file.lastModified() == m_modified;
}

void MusicDecoding::takeBuffers() {
    while (m_decoder->bufferAvailable()) {
        const QAudioBuffer buffer = m_decoder->read();
        if (!buffer.isValid()) {
            continue;
        }
        // The format stays invalid until a buffer is accepted, and that first buffer's format
        // becomes the sound's.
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
    // Buffers still queued are drained before the sound is marked complete.
    takeBuffers();
    m_sound->complete = true;
    // A decode that ends with no accepted buffer goes through fail, so finished is not emitted.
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
    // complete is set on failure too, so a later finish returns early.
    m_sound->complete = true;
    m_decoder->stop();
    emit failed(message);
}

}  // namespace rotafor::services
