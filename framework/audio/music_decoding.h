#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "framework/audio/decoded_sound.h"
#include "framework/files/file_identity.h"

class QAudioDecoder;

namespace rotafor::services {

// Decodes a sound file (MP3, WAVE, anything GStreamer reads) into PCM samples in the
// background. The samples grow while it runs, so playback can start before it ends.
//
// Decoded sound is large (an hour of CD-quality music is 635 MB), so only the first
// `heldBytes` of samples are kept; a longer file hands out the rest through the sound's
// SoundRest, decoded afresh for every pass and at most about `aheadBytes` ahead of the
// player. Playing the held part at the start of each pass leaves the decoder minutes to
// reach the rest, so the loop stays seamless.
class MusicDecoding : public QObject, private SoundRest {
    Q_OBJECT

public:
    struct Limits {
        // Three minutes of 44.1 kHz stereo: most songs are held whole and decoded once.
        qsizetype heldBytes = qsizetype{32} << 20;
        qsizetype aheadBytes = qsizetype{4} << 20;
    };

    explicit MusicDecoding(const QString& path, QObject* parent = nullptr);
    MusicDecoding(const QString& path, Limits limits, QObject* parent = nullptr);
    ~MusicDecoding() override;

    const QString& path() const { return m_path; }
    std::shared_ptr<const DecodedSound> sound() const { return m_sound; }
    bool hasFailed() const { return m_failed; }
    // True while the file on disk is the one that was decoded.
    bool matchesFile() const;

    // The most bytes of samples held at one time so far, the held part included.
    qsizetype peakSampleBytes() const { return m_peakSampleBytes; }
    // How many times the file was decoded (once, unless it is longer than the held part).
    int decodeCount() const { return m_decodeCount; }

signals:
    // The first samples are there: the format is known.
    void started();
    // Every sample of the held part is there.
    void finished();
    // The file could not be decoded; nothing more comes.
    void failed(const QString& message);

private:
    void startDecoder();
    void takeBuffers();
    void take(const char* data, qsizetype size);
    qsizetype heldLimit() const;
    bool hasRoom() const;
    void finish();
    void fail(const QString& message);
    void notePeak();

    qint64 read(char* data, qint64 maxSize) override;
    qint64 bytesReady() const override { return m_ahead.size() - m_aheadRead; }
    bool atEnd() const override;
    void rewind() override;

    QString m_path;
    Limits m_limits;
    // The file as it was opened: checked to be a regular file of a sane size, read by the
    // decoder through this descriptor whatever the bytes of its folder's name.
    int m_file = -1;
    FileIdentity m_identity;
    std::shared_ptr<DecodedSound> m_sound = std::make_shared<DecodedSound>();
    QAudioDecoder* m_decoder = nullptr;
    bool m_failed = false;

    // The pass being decoded: bytes of samples it has produced, the samples after the held
    // part not yet read, and whether it reached the end of the file.
    qsizetype m_passBytes = 0;
    QByteArray m_ahead;
    qsizetype m_aheadRead = 0;
    qsizetype m_restRead = 0;  // of the rest in this pass
    bool m_passEnded = false;

    qsizetype m_peakSampleBytes = 0;
    int m_decodeCount = 0;
};

}  // namespace rotafor::services
