#pragma once

#include <QImage>

// How many pixels of a frame are bright and nearly opaque: sparks, not background.
inline int brightPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += (qGray(pixel) > 200 && qAlpha(pixel) > 200) ? 1 : 0;
        }
    }
    return count;
}
