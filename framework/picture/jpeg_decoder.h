#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "framework/picture/picture_fault.h"

namespace rotafor {

// True when data starts with the JPEG start-of-image marker.
bool isJpeg(const QByteArray& data);

// Decodes a JPEG with libjpeg-turbo, upright as its EXIF orientation says (a phone photo
// taken sideways is turned). With a valid shownSize the decoder scales in the DCT domain to
// the smallest size that still covers shownSize (never above the full size), so a large
// photo shown small decodes quickly. Damage that leaves part of the image is shown as a
// picture viewer shows it (stray bytes are skipped, the missing end of a cut-off file is
// grey). Returns a null image, and says why in `fault`, for data without any usable image
// and for a picture whose decode would need more than 256 MB or more than 500 scans.
QImage decodeJpeg(const QByteArray& data, QSize shownSize = {}, PictureFault* fault = nullptr);

// The width and height from the JPEG header, as shown (upright), or an invalid size.
QSize jpegSize(const QByteArray& data);

}  // namespace rotafor
