#include "framework/picture/jpeg_decoder.h"

#include <memory>
#include <turbojpeg.h>

namespace rotafor {
namespace {

struct DecompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, DecompressorDeleter>;

struct JpegHeader {
    QSize size;
    int colorspace = 0;
};

const unsigned char* bytesOf(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

bool readHeader(tjhandle handle, const QByteArray& data, JpegHeader& header) {
    int width = 0;
    int height = 0;
    int subsampling = 0;
    if (tjDecompressHeader3(handle, bytesOf(data), static_cast<unsigned long>(data.size()), &width,
                            &height, &subsampling, &header.colorspace) != 0) {
        return false;
    }
    header.size = QSize(width, height);
    return width > 0 && height > 0;
}

QSize scaledToCover(QSize full, QSize shownSize) {
    if (!shownSize.isValid() || shownSize.isEmpty()) {
        return full;
    }
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    QSize best = full;
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor factor = factors[i];
        if (factor.num > factor.denom) {
            continue;
        }
        const QSize scaled(TJSCALED(full.width(), factor), TJSCALED(full.height(), factor));
        const bool covers =
            scaled.width() >= shownSize.width() && scaled.height() >= shownSize.height();
        if (covers && scaled.width() < best.width()) {
            best = scaled;
        }
    }
    return best;
}

}  // namespace

bool isJpeg(const QByteArray& data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
           static_cast<unsigned char>(data[1]) == 0xD8;
}

QSize jpegSize(const QByteArray& data) {
    const Decompressor handle(tjInitDecompress());
    JpegHeader header;
    if (!handle || !isJpeg(data) || !readHeader(handle.get(), data, header)) {
        return {};
    }
    return header.size;
}

QImage decodeJpeg(const QByteArray& data, QSize shownSize) {
    const Decompressor handle(tjInitDecompress());
    JpegHeader header;
    if (!handle || !isJpeg(data) || !readHeader(handle.get(), data, header)) {
        return {};
    }
    if (header.colorspace == TJCS_CMYK || header.colorspace == TJCS_YCCK) {
        // libjpeg-turbo cannot convert these to RGB; Qt's reader can.
        return QImage::fromData(data).convertToFormat(QImage::Format_RGB32);
    }
    const QSize size = scaledToCover(header.size, shownSize);
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    // A warning means damaged data (a truncated file among others): show nothing rather than
    // a partly grey picture.
    if (tjDecompress2(handle.get(), bytesOf(data), static_cast<unsigned long>(data.size()),
                      image.bits(), size.width(), static_cast<int>(image.bytesPerLine()),
                      size.height(), TJPF_BGRX, TJFLAG_STOPONWARNING) != 0) {
        return {};
    }
    return image;
}

}  // namespace rotafor
