/*
 * Builds pictures and encoded bytes for the picture tests: images encoded by Qt's writers, a
 * progressive JPEG put together byte by byte, and copies of a given JPEG with an EXIF segment
 * added, two stray bytes put before a marker, or everything after its first scan header cut off.
 * The two editors that look for a marker search the bytes for it, and they return an empty array
 * when it is absent.
 */
#include "test_pictures.h"

#include <cstdlib>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace rotafor::test {

QImage twoColourImage(QSize size, const QColor& left, const QColor& right) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // The right half takes the extra column of an odd width. Width 5 gives 2 left and 3 right, so
    // every pixel gets painted.
    const int half = size.width() / 2;
    painter.fillRect(0, 0, half, size.height(), left);
    painter.fillRect(half, 0, size.width() - half, size.height(), right);
    return image;
}

QByteArray encode(const QImage& image, const char* format, EncodeOptions options) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(options.quality);
    writer.setProgressiveScanWrite(options.progressive);
    // An empty array tells the caller that the writer failed, for example on a format Qt cannot
    // write.
    if (!writer.write(image)) {
        return {};
    }
    return bytes;
}

bool isNear(const QColor& actual, const QColor& expected, int tolerance) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

QString describe(const QColor& color) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

QByteArray flatProgressiveJpeg(int width, int height) {
    auto word = [](int value) {
        // Writes two bytes, high byte first; values above 65535 lose their upper bits.
        return QByteArray(1, static_cast<char>(value >> 8)) + static_cast<char>(value & 0xFF);
    };
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += QByteArray("\xFF\xDB\x00\x43\x00", 5) + QByteArray(64, '\x01');
    jpeg += QByteArray("\xFF\xC2\x00\x0B\x08", 5) + word(height) + word(width) +
            QByteArray("\x01\x01\x11\x00", 4);
    // DC table 0: one code, "0", for a difference of category 0.
    jpeg +=
        QByteArray("\xFF\xC4\x00\x14\x00\x01", 6) + QByteArray(15, '\x00') + QByteArray(1, '\x00');
    jpeg += QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10);
    // One bit of scan data per 8 x 8 block, rounded up to whole bytes. For example, 640 x 480
    // gives 80 x 60 = 4800 blocks and 600 zero bytes.
    const qsizetype blocks = static_cast<qsizetype>(width / 8) * (height / 8);
    jpeg += QByteArray((blocks + 7) / 8, '\x00');
    jpeg += QByteArray("\xFF\xD9", 2);
    return jpeg;
}

namespace {

QByteArray bigEndian16(int value) {
    return QByteArray(1, static_cast<char>((value >> 8) & 0xFF)) +
           QByteArray(1, static_cast<char>(value & 0xFF));
}

QByteArray littleEndian16(int value) {
    return QByteArray(1, static_cast<char>(value & 0xFF)) +
           QByteArray(1, static_cast<char>((value >> 8) & 0xFF));
}

QByteArray littleEndian32(int value) {
    return littleEndian16(value & 0xFFFF) + littleEndian16((value >> 16) & 0xFFFF);
}

// The search starts at offset 2, so the start marker at the front is never the match; the result
// is -1 when the pair is absent.
qsizetype markerAt(const QByteArray& jpeg, unsigned char marker) {
    return jpeg.indexOf(QByteArray("\xFF", 1) + QByteArray(1, static_cast<char>(marker)), 2);
}

}  // namespace

QByteArray withExifOrientation(const QByteArray& jpeg, int orientation) {
    // A little-endian TIFF header and one directory with one entry: the orientation tag
    // (0x0112), one SHORT.
    const QByteArray tiff = QByteArray("II*\0", 4) + littleEndian32(8) + littleEndian16(1) +
                            littleEndian16(0x0112) + littleEndian16(3) + littleEndian32(1) +
                            littleEndian16(orientation) + littleEndian16(0) + littleEndian32(0);
    // The TIFF block is 26 bytes, so the payload is 32 and the length written below is 34. That
    // length counts its own two bytes but not the marker.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const QByteArray segment =
        QByteArray("\xFF\xE1", 2) + bigEndian16(static_cast<int>(payload.size()) + 2) + payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray withStrayBytesBefore(const QByteArray& jpeg, unsigned char marker) {
    // The end marker is taken at its last occurrence; any other marker is taken at its first
    // occurrence after the start.
    const qsizetype at =
        marker == 0xD9 ? jpeg.lastIndexOf(QByteArray("\xFF\xD9", 2)) : markerAt(jpeg, marker);
    if (at < 0) {
        return {};
    }
    QByteArray damaged = jpeg;
    damaged.insert(at, QByteArray("\x00\x00", 2));
    return damaged;
}

QByteArray cutAfterScanHeader(const QByteArray& jpeg) {
    const qsizetype at = markerAt(jpeg, 0xDA);
    // The two length bytes after the marker must lie inside the array.
    if (at < 0 || at + 4 > jpeg.size()) {
        return {};
    }
    const int length =
        (static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]);
    // The length counts itself, so marker plus length ends right after the scan header. A length
    // past the end keeps the whole array.
    return jpeg.left(at + 2 + length);
}

}  // namespace rotafor::test
