#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace rotafor::test {

// A picture whose left half is `left` and right half is `right`.
QImage twoColourImage(QSize size, const QColor& left, const QColor& right);

struct EncodeOptions {
    int quality = 95;
    bool progressive = false;
};

// The file content of image saved by Qt in the given format ("JPG", "PNG", ...).
QByteArray encode(const QImage& image, const char* format, EncodeOptions options = {});

// True when every channel of actual lies within tolerance of expected (JPEG is lossy and
// smooth scaling blends edges).
bool isNear(const QColor& actual, const QColor& expected, int tolerance = 24);

QString describe(const QColor& color);

// A valid progressive greyscale JPEG of width x height (multiples of 8) with one DC scan of
// flat grey: a few hundred KB on disk, but a decoder holds the coefficients of every block
// (128 bytes per 8 x 8 block) until the last scan.
QByteArray flatProgressiveJpeg(int width, int height);

// `jpeg` with an EXIF segment (APP1) right after its start marker that gives `orientation`
// (1 upright, 3 upside down, 6 turn a quarter clockwise to show, 8 a quarter anticlockwise),
// as a phone writes it.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation);

// `jpeg` with two stray bytes before the first marker `marker` (0xC4 a Huffman table, 0xDA
// the scan, 0xD9 the end), as some cameras and editors write them.
QByteArray withStrayBytesBefore(const QByteArray& jpeg, unsigned char marker);

// `jpeg` cut right after the header of its first scan: a header and no image data.
QByteArray cutAfterScanHeader(const QByteArray& jpeg);

}  // namespace rotafor::test
