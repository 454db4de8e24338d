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
class MusicDecoding : public QObject {
    Q_OBJECT

public:
    explicit MusicDecoding(const QString& path, QObject* parent = nullptr);
    ~MusicDecoding() override;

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
    // The file as it was opened: checked to be a regular file of a sane size, read by the
    // decoder through this descriptor whatever the bytes of its folder's name.
    int m_file = -1;
    FileIdentity m_identity;
    std::shared_ptr<DecodedSound> m_sound = std::make_shared<DecodedSound>();
    QAudioDecoder* m_decoder;
    bool m_failed = false;
};

}  // namespace rotafor::services
