// Picture files as they may come from anywhere: decoding gives a picture or nothing, never
// a crash.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "framework/picture/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)rotafor::pictureSize(bytes);
    const QImage shown = rotafor::decodePicture(bytes, QSize(1280, 800));
    (void)shown;
    return 0;
}
