/*
 * Parses a RIFF WAVE file held in memory. readWave checks the RIFF and WAVE tags, then walks the
 * chunks: it fills WaveContents from the "fmt " fields and the "data" bytes and skips the other
 * chunks. It returns nothing unless both of those chunks appeared. samples16 then reads the data
 * bytes as little-endian 16-bit values.
 */
#include "wave_reader.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

QVector<qint16> WaveContents::samples16() const {
    // An odd last byte is dropped: 5 data bytes give 2 samples.
    QVector<qint16> samples(data.size() / 2);
    for (qsizetype i = 0; i < samples.size(); ++i) {
        samples[i] = qFromLittleEndian<qint16>(data.constData() + 2 * i);
    }
    return samples;
}

std::optional<WaveContents> readWave(const QByteArray& file) {
    QDataStream in(file);
    in.setByteOrder(QDataStream::LittleEndian);
    char riff[4];
    char wave[4];
    quint32 riffSize = 0;
    in.readRawData(riff, 4);
    in >> riffSize;
    in.readRawData(wave, 4);
    if (in.status() != QDataStream::Ok || QByteArray(riff, 4) != "RIFF" ||
        QByteArray(wave, 4) != "WAVE") {
        return std::nullopt;
    }
    WaveContents contents;
    bool haveFormat = false;
    bool haveData = false;
    while (!in.atEnd() && in.status() == QDataStream::Ok) {
        char id[4];
        quint32 size = 0;
        in.readRawData(id, 4);
        in >> size;
        const QByteArray chunk(id, 4);
        if (chunk == "fmt ") {
            in >> contents.format >> contents.channels >> contents.sampleRate >>
                contents.byteRate >> contents.blockAlign >> contents.bitsPerSample;
            // The six fields take 16 bytes; the rest of a longer chunk is skipped so the next
            // chunk header lines up.
            in.skipRawData(static_cast<int>(size) - 16);
            haveFormat = true;
        } else if (chunk == "data") {
            contents.data.resize(size);
            haveData = in.readRawData(contents.data.data(), static_cast<int>(size)) ==
                       static_cast<int>(size);
        } else {
            in.skipRawData(static_cast<int>(size));
        }
        // RIFF pads each odd-sized chunk to an even length with one byte.
        if (size % 2 == 1) {
            in.skipRawData(1);
        }
    }
    if (!haveFormat || !haveData) {
        return std::nullopt;
    }
    return contents;
}
