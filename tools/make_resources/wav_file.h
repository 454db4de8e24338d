#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>

namespace make_resources {

// 16-bit PCM sound, channels interleaved.
struct PcmSound {
    int sampleRate = 44100;
    int channels = 2;
    std::vector<std::int16_t> samples;
};

// The sound as a RIFF WAVE file: a "fmt " chunk for PCM and one "data" chunk.
QByteArray wavFileBytes(const PcmSound& sound);

}  // namespace make_resources
