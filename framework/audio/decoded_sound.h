#pragma once

#include <QAudioFormat>
#include <QByteArray>

namespace rotafor::services {

// The samples that follow the held ones in a file too long to hold whole, decoded again for
// every pass and kept only a little ahead of the player.
class SoundRest {
public:
    virtual ~SoundRest() = default;

    // Copies up to maxSize bytes (whole frames) of the samples that come next in this pass;
    // 0 when none are decoded yet.
    virtual qint64 read(char* data, qint64 maxSize) = 0;
    // How many bytes read() can give now.
    virtual qint64 bytesReady() const = 0;
    // True when this pass has been read up to the end of the file.
    virtual bool atEnd() const = 0;
    // Starts a new pass: the next read gives the samples right after the held ones.
    virtual void rewind() = 0;
};

// PCM samples of a sound file, filled while it is being decoded.
struct DecodedSound {
    QAudioFormat format;  // valid from the first decoded samples on
    // Whole frames of `format`: the whole file, or its first part when `rest` is set.
    QByteArray samples;
    bool complete = false;      // `samples` grows no more
    SoundRest* rest = nullptr;  // the samples after `samples`, for a long file
};

}  // namespace rotafor::services
