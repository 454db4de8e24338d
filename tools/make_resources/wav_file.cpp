/*
 * Serialises a PcmSound as a little-endian RIFF WAVE byte array: the RIFF header, a 16-byte PCM
 * format chunk, and one data chunk holding every sample as a 16-bit value.
 */
#include "wav_file.h"

#include <QDataStream>
#include <QIODevice>

namespace make_resources {

QByteArray wavFileBytes(const PcmSound& sound) {
    constexpr quint16 kPcmFormat = 1;
    constexpr quint16 kBitsPerSample = 16;
    constexpr quint32 kFormatChunkSize = 16;
    const auto channels = static_cast<quint16>(sound.channels);
    const auto blockAlign = static_cast<quint16>(channels * kBitsPerSample / 8);
    const auto dataSize = static_cast<quint32>(sound.samples.size() * sizeof(std::int16_t));

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", the format chunk with
    // its 8-byte header, and the data chunk with its header, which comes to 36 + dataSize.
    out << quint32(4 + (8 + kFormatChunkSize) + (8 + dataSize));
    out.writeRawData("WAVE", 4);
    out.writeRawData("fmt ", 4);
    // Byte rate is sample rate × block align; for 44100 Hz stereo, block align is 2 × 16 / 8 = 4
    // and the byte rate is 176400.
    out << kFormatChunkSize << kPcmFormat << channels << quint32(sound.sampleRate)
        << quint32(static_cast<quint32>(sound.sampleRate) * blockAlign) << blockAlign
        << kBitsPerSample;
    out.writeRawData("data", 4);
    out << dataSize;
    for (const std::int16_t sample : sound.samples) {
        out << qint16(sample);
    }
    return bytes;
}

}  // namespace make_resources
