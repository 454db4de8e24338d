#include "framework/picture/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <memory>
#include <turbojpeg.h>

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

namespace rotafor {
namespace {

// A picture may take this much memory while it is decoded, and no more: a huge picture is
// scaled down by the decoder, and one that would still need more is not shown.
constexpr unsigned long long kDecodeMemoryLimit = 256ULL << 20;
// A progressive picture with more scans than any encoder writes is a trap, not a photo:
// every scan passes over the whole coefficient buffer.
constexpr int kScanLimit = 500;

struct DecompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, DecompressorDeleter>;

const unsigned char* bytesOf(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

using Turn = QImageIOHandler::Transformations;

// How the picture is turned to stand upright, from its EXIF orientation (Qt's JPEG reader
// reads it from the header).
Turn orientationOf(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return QImageIOHandler::TransformationNone;
    }
    return QImageReader(&buffer, "jpeg").transformation();
}

bool turnsSideways(Turn turn) {
    return turn.testFlag(QImageIOHandler::TransformationRotate90);
}

// Mirrors first, then turns a quarter clockwise, as the EXIF orientations are defined.
QImage upright(QImage image, Turn turn) {
    if (turn == QImageIOHandler::TransformationNone || image.isNull()) {
        return image;
    }
    if (turn == QImageIOHandler::TransformationRotate270) {
        return image.transformed(QTransform().rotate(270));
    }
    image = std::move(image).mirrored(turn.testFlag(QImageIOHandler::TransformationMirror),
                                      turn.testFlag(QImageIOHandler::TransformationFlip));
    if (turnsSideways(turn)) {
        image = image.transformed(QTransform().rotate(90));
    }
    return image;
}

QSize scaledToCover(QSize full, QSize shownSize, tjscalingfactor& chosen) {
    chosen = {1, 1};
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
            chosen = factor;
        }
    }
    return best;
}

// libjpeg reports errors by calling back; the decode returns through longjmp to the one
// function below that holds nothing but the decoder's own state.
struct DecodeState {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf failed;
    PictureFault fault = PictureFault::None;
};

DecodeState& stateOf(j_common_ptr info) {
    return *reinterpret_cast<DecodeState*>(info->client_data);
}

[[noreturn]] void fail(j_common_ptr info) {
    DecodeState& state = stateOf(info);
    if (state.fault == PictureFault::None) {
        const int code = info->err->msg_code;
        state.fault =
            code == JERR_OUT_OF_MEMORY || code == JERR_IMAGE_TOO_BIG || code == JERR_WIDTH_OVERFLOW
                ? PictureFault::TooLarge
                : PictureFault::NoImageData;
    }
    std::longjmp(state.failed, 1);
}

// Warnings mean damaged data that still holds an image: stray bytes before a marker (some
// cameras and editors write them), a cut-off end. The picture is shown as far as it goes,
// like a picture viewer shows it; only data that ends before the first row of blocks has
// nothing to show.
void noteWarning(j_common_ptr info, int level) {
    if (level >= 0) {
        return;  // trace messages
    }
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (info->err->msg_code == JWRN_JPEG_EOF && decompress->input_scan_number <= 1 &&
        decompress->input_iMCU_row == 0) {
        stateOf(info).fault = PictureFault::NoImageData;
        fail(info);
    }
}

void limitScans(j_common_ptr info) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kScanLimit) {
        stateOf(info).fault = PictureFault::TooManyScans;
        fail(info);
    }
}

// What the decode holds at its peak: the output picture and, for a progressive file, the
// coefficients of the whole picture at full size (scaling does not shrink those).
unsigned long long decodeMemory(const jpeg_decompress_struct& info) {
    unsigned long long bytes = 4ULL * info.output_width * info.output_height;
    if (info.progressive_mode) {
        for (int i = 0; i < info.num_components; ++i) {
            const jpeg_component_info& component = info.comp_info[i];
            bytes += static_cast<unsigned long long>(component.width_in_blocks) *
                     component.height_in_blocks * DCTSIZE2 * sizeof(JCOEF);
        }
    }
    return bytes;
}

enum class Outcome { Decoded, Failed, NeedsQt };

// `shownSize` as the decoder sees it: before the picture is turned upright.
Outcome decodeInto(DecodeState& state, const QByteArray& data, QSize shownSize, QImage& image) {
    jpeg_decompress_struct& info = state.info;
    if (setjmp(state.failed) != 0) {
        return Outcome::Failed;
    }
    jpeg_mem_src(&info, bytesOf(data), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        return Outcome::NeedsQt;  // libjpeg-turbo cannot convert these to RGB; Qt's reader can
    }
    tjscalingfactor factor{1, 1};
    scaledToCover(QSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height)),
                  shownSize, factor);
    info.scale_num = static_cast<unsigned>(factor.num);
    info.scale_denom = static_cast<unsigned>(factor.denom);
    info.out_color_space = JCS_EXT_BGRX;
    info.mem->max_memory_to_use = static_cast<long>(kDecodeMemoryLimit);
    jpeg_calc_output_dimensions(&info);
    if (decodeMemory(info) > kDecodeMemoryLimit) {
        state.fault = PictureFault::TooLarge;
        return Outcome::Failed;
    }
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                   QImage::Format_RGB32);
    if (image.isNull()) {
        state.fault = PictureFault::TooLarge;
        return Outcome::Failed;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return Outcome::Decoded;
}

}  // namespace

bool isJpeg(const QByteArray& data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
           static_cast<unsigned char>(data[1]) == 0xD8;
}

QSize jpegSize(const QByteArray& data) {
    const Decompressor handle(tjInitDecompress());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (!handle || !isJpeg(data)) {
        return {};
    }
    // A warning (stray bytes in the header) still gives the size.
    const int result =
        tjDecompressHeader3(handle.get(), bytesOf(data), static_cast<unsigned long>(data.size()),
                            &width, &height, &subsampling, &colorspace);
    if ((result != 0 && tjGetErrorCode(handle.get()) != TJERR_WARNING) || width <= 0 ||
        height <= 0) {
        return {};
    }
    const QSize size(width, height);
    return turnsSideways(orientationOf(data)) ? size.transposed() : size;
}

QImage decodeJpeg(const QByteArray& data, QSize shownSize, PictureFault* fault) {
    PictureFault ignored = PictureFault::None;
    PictureFault& why = fault != nullptr ? *fault : ignored;
    why = PictureFault::None;
    if (!isJpeg(data)) {
        why = PictureFault::NotAPicture;
        return {};
    }
    const Turn turn = orientationOf(data);
    auto state = std::make_unique<DecodeState>();
    state->info.err = jpeg_std_error(&state->errors);
    state->errors.error_exit = fail;
    state->errors.emit_message = noteWarning;
    state->progress.progress_monitor = limitScans;
    jpeg_create_decompress(&state->info);
    state->info.client_data = state.get();
    state->info.progress = &state->progress;
    QImage image;
    const Outcome outcome =
        decodeInto(*state, data, turnsSideways(turn) ? shownSize.transposed() : shownSize, image);
    jpeg_destroy_decompress(&state->info);
    if (outcome == Outcome::NeedsQt) {
        // Qt's reader refuses pictures above its own allocation limit (256 MB).
        image = QImage::fromData(data).convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) {
            why = PictureFault::NoImageData;
        }
        return upright(image, turn);
    }
    if (outcome == Outcome::Decoded) {
        return upright(image, turn);
    }
    why = state->fault == PictureFault::None ? PictureFault::NoImageData : state->fault;
    return {};
}

}  // namespace rotafor
