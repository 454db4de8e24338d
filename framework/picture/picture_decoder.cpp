#include "framework/picture/picture_decoder.h"

#include <QBuffer>
#include <QImageReader>

#include "framework/picture/jpeg_decoder.h"

namespace rotafor {

QImage decodePicture(const QByteArray& data, QSize shownSize) {
    if (data.isEmpty()) {
        return {};
    }
    if (isJpeg(data)) {
        return decodeJpeg(data, shownSize);
    }
    return QImage::fromData(data);
}

QSize pictureSize(const QByteArray& data) {
    if (data.isEmpty()) {
        return {};
    }
    if (isJpeg(data)) {
        return jpegSize(data);
    }
    QBuffer buffer;
    buffer.setData(data);
    return QImageReader(&buffer).size();
}

}  // namespace rotafor
