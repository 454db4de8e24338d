#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace rotafor {

// Decodes picture data (the byte content of an image file). JPEG goes through libjpeg-turbo
// and, with a valid shownSize, decodes at a reduced scale that still covers shownSize; the
// result is then at least shownSize but not necessarily equal to it. Other formats go through
// Qt's image readers at their own size. Empty or undecodable data gives a null image; the
// fault is told to the picture fault listener (empty data is no fault: it means no picture).
QImage decodePicture(const QByteArray& data, QSize shownSize = {});

// The picture's own size read from its header without decoding it, or an invalid size.
QSize pictureSize(const QByteArray& data);

}  // namespace rotafor
