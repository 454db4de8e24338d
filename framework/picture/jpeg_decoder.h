#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace rotafor {

// True when data starts with the JPEG start-of-image marker.
bool isJpeg(const QByteArray& data);

// Decodes a JPEG with libjpeg-turbo. With a valid shownSize the decoder scales in the DCT
// domain to the smallest size that still covers shownSize (never above the full size), so a
// large photo shown small decodes quickly. Returns a null image for corrupt or truncated data
// and for a picture whose decode would need more than 256 MB or more than 500 scans.
QImage decodeJpeg(const QByteArray& data, QSize shownSize = {});

// The full width and height from the JPEG header, or an invalid size.
QSize jpegSize(const QByteArray& data);

}  // namespace rotafor
