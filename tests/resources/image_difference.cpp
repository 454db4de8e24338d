/*
 * Scores how far apart two pictures are by shrinking both to the same square thumbnail and
 * averaging the red, green and blue distances, giving 0 for identical thumbnails and at most 255.
 */
#include "image_difference.h"

#include <cstdlib>

namespace {

// Ignoring the aspect ratio lines up any two inputs pixel for pixel. RGB32 gives both thumbnails
// one format before pixel() is read.
QImage thumbnail(const QImage& image, int side) {
    return image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

double meanColourDifference(const QImage& a, const QImage& b, int side) {
    const QImage small1 = thumbnail(a, side);
    const QImage small2 = thumbnail(b, side);
    long long total = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb p = small1.pixel(x, y);
            const QRgb q = small2.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Divides by three channels per pixel: at side 64, a total of 12288 gives 12288 / (3·4096) =
    // 1.0.
    return static_cast<double>(total) / (3.0 * side * side);
}
