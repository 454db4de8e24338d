/*
 * Picks the decoder from the data's first bytes. JPEG data goes to decodeJpeg, which may scale
 * toward shownSize and reports why it failed. Other formats go to Qt at full size. Every decode's
 * fault, None included, is passed to reportPictureFault.
 */
#include "framework/picture/picture_decoder.h"

#include <QBuffer>
#include <QImageReader>

#include "framework/picture/jpeg_decoder.h"

namespace rotafor {

QImage decodePicture(const QByteArray& data, QSize shownSize) {
    if (data.isEmpty()) {
        return {};
    }
    PictureFault fault = PictureFault::None;
    QImage image;
    if (isJpeg(data)) {
        image = decodeJpeg(data, shownSize, &fault);
    } else {
        image = QImage::fromData(data);
        if (image.isNull()) {
            fault = PictureFault::NotAPicture;
        }
    }
    reportPictureFault(data, fault);
    return image;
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
    // Qt detects the format and reads the size from the header; an unreadable header gives an
    // invalid size.
    return QImageReader(&buffer).size();
}

}  // namespace rotafor
