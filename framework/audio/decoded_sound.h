#pragma once

#include <QAudioFormat>
#include <QByteArray>

namespace rotafor::services {

// PCM samples of a sound file, filled while it is being decoded.
struct DecodedSound {
    QAudioFormat format;  // valid from the first decoded samples on
    QByteArray samples;   // whole frames of `format`
    bool complete = false;
};

}  // namespace rotafor::services
