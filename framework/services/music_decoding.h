#pragma once

#include <memory>

#include <QDateTime>
#include <QObject>
#include <QString>

#include "framework/services/decoded_sound.h"

class QAudioDecoder;

namespace rotafor::services {

// Decodes a sound file (MP3, WAVE, anything GStreamer reads) into PCM samples in the
// background. The samples grow while it runs, so playback can start before it ends.
class MusicDecoding : public QObject {
    Q_OBJECT

public:
    explicit MusicDecoding(const QString& path, QObject* parent = nullptr);

    const QString& path() const { return m_path; }
    std::shared_ptr<const DecodedSound> sound() const { return m_sound; }
    bool hasFailed() const { return m_failed; }
    // True while the file on disk is the one that was decoded.
    bool matchesFile() const;

signals:
    // The first samples are there: the format is known.
    void started();
    // Every sample is there.
    void finished();
    // The file could not be decoded; nothing more comes.
    void failed(const QString& message);

private:
    void takeBuffers();
    void finish();
    void fail(const QString& message);

    QString m_path;
    qint64 m_size = -1;
    QDateTime m_modified;
    std::shared_ptr<DecodedSound> m_sound = std::make_shared<DecodedSound>();
    QAudioDecoder* m_decoder;
    bool m_failed = false;
};

}  // namespace rotafor::services
