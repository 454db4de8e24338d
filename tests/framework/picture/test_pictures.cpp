#include "test_pictures.h"

#include <cstdlib>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace rotafor::test {

QImage twoColourImage(QSize size, const QColor& left, const QColor& right) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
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

}  // namespace rotafor::test
