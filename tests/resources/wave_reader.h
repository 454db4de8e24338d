#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QVector>

// What a RIFF WAVE file says about itself: its "fmt " fields and its samples.
struct WaveContents {
    quint16 format = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint32 byteRate = 0;
    quint16 blockAlign = 0;
    quint16 bitsPerSample = 0;
    QByteArray data;

    // The data read as 16-bit little-endian samples, channels interleaved.
    QVector<qint16> samples16() const;
};

// Walks the chunks of a WAVE file; nothing when it is not one or lacks "fmt " or "data".
std::optional<WaveContents> readWave(const QByteArray& file);
