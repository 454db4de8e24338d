#include "framework/picture/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <turbojpeg.h>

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
};

DecodeState& stateOf(j_common_ptr info) {
    return *reinterpret_cast<DecodeState*>(info->client_data);
}

[[noreturn]] void fail(j_common_ptr info) {
    std::longjmp(stateOf(info).failed, 1);
}

// A warning means damaged data (a truncated file among others): show nothing rather than a
// partly grey picture.
void stopOnWarning(j_common_ptr info, int level) {
    if (level < 0) {
        fail(info);
    }
}

void limitScans(j_common_ptr info) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kScanLimit) {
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
        return Outcome::Failed;
    }
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                   QImage::Format_RGB32);
    if (image.isNull()) {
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
    if (!handle || !isJpeg(data) ||
        tjDecompressHeader3(handle.get(), bytesOf(data), static_cast<unsigned long>(data.size()),
                            &width, &height, &subsampling, &colorspace) != 0 ||
        width <= 0 || height <= 0) {
        return {};
    }
    return QSize(width, height);
}

QImage decodeJpeg(const QByteArray& data, QSize shownSize) {
    if (!isJpeg(data)) {
        return {};
    }
    auto state = std::make_unique<DecodeState>();
    state->info.err = jpeg_std_error(&state->errors);
    state->errors.error_exit = fail;
    state->errors.emit_message = stopOnWarning;
    state->progress.progress_monitor = limitScans;
    jpeg_create_decompress(&state->info);
    state->info.client_data = state.get();
    state->info.progress = &state->progress;
    QImage image;
    const Outcome outcome = decodeInto(*state, data, shownSize, image);
    jpeg_destroy_decompress(&state->info);
    if (outcome == Outcome::NeedsQt) {
        // Qt's reader refuses pictures above its own allocation limit (256 MB).
        return QImage::fromData(data).convertToFormat(QImage::Format_RGB32);
    }
    return outcome == Outcome::Decoded ? image : QImage();
}

}  // namespace rotafor
