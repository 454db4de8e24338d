/*
 * Builds photo-like JPEGs of a chosen size and roughly a chosen byte length for the benches.
 * makePhoto binary-searches a noise amplitude by compressing a strip of the picture with encode,
 * then encodes the whole frame at the amplitude it found. encode fills an RGB buffer from slow
 * sine waves per axis plus pseudo-random grain from Grain, and compresses it with libjpeg-turbo.
 * The seed drives both the waves and the grain, so different seeds give different bytes.
 */
#include "bench/stage/photo_maker.h"

#include <cmath>
#include <memory>
#include <turbojpeg.h>
#include <vector>

namespace rotafor::bench {
namespace {

struct CompressorDeleter {
    // Lets unique_ptr release the compressor from tjInitCompress on every return path of encode.
    void operator()(void* handle) const { tjDestroy(handle); }
};

class Grain {
public:
    explicit Grain(unsigned seed) : m_state(seed * 2654435761u + 1u) {}
    // Xorshift step, then a value in -amplitude..amplitude; e.g. amplitude 10 takes the state mod
    // 21, minus 10. Amplitude 0 still advances the state.
    int next(int amplitude) {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return amplitude == 0 ? 0
                              : static_cast<int>(m_state % unsigned(2 * amplitude + 1)) - amplitude;
    }

private:
    unsigned m_state;
};

// Soft light across the frame: a sum of a few slow waves per axis and channel.
std::vector<float> waves(int length, unsigned seed, int channel) {
    std::vector<float> values(static_cast<size_t>(length));
    const float phase = static_cast<float>((seed * 37u + unsigned(channel) * 11u) % 100u) / 16.0f;
    for (int i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(length);
        // Each axis adds at most ±68, so 128 plus a column and a row can leave 0..255; the clamp
        // below catches that.
        values[static_cast<size_t>(i)] = 40.0f * std::sin(6.3f * t + phase) +
                                         20.0f * std::sin(17.0f * t + 2.0f * phase) +
                                         8.0f * std::sin(53.0f * t + phase);
    }
    return values;
}

QByteArray encode(QSize size, int grain, unsigned seed) {
    const int width = size.width();
    const int height = size.height();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    Grain noise(seed);
    std::vector<float> columns[3];
    std::vector<float> rows[3];
    for (int c = 0; c < 3; ++c) {
        columns[c] = waves(width, seed, c);
        rows[c] = waves(height, seed + 7, c);
    }
    size_t at = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // One grain value shared by all three channels gives brightness noise; each channel
            // then adds its own grain at a third of the amplitude.
            const int shared = noise.next(grain);
            for (int c = 0; c < 3; ++c) {
                const float base =
                    128.0f + columns[c][static_cast<size_t>(x)] + rows[c][static_cast<size_t>(y)];
                const int value = static_cast<int>(base) + shared + noise.next(grain / 3);
                pixels[at++] = static_cast<unsigned char>(value < 0     ? 0
                                                          : value > 255 ? 255
                                                                        : value);
            }
        }
    }
    const std::unique_ptr<void, CompressorDeleter> handle(tjInitCompress());
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Quality 88 with 4:2:0 chroma; pitch 0 means rows are packed at width * 3 bytes. On failure
    // an empty array is returned.
    if (tjCompress2(handle.get(), pixels.data(), width, 0, height, TJPF_RGB, &out, &outSize,
                    TJSAMP_420, 88, 0) != 0) {
        return {};
    }
    // The bytes are copied before tjFree releases the library's buffer.
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
    tjFree(out);
    return bytes;
}

}  // namespace

QByteArray makePhoto(QSize size, qint64 targetBytes, unsigned seed) {
    // Find the grain that gives the wanted size on a strip, then make the whole picture.
    const int stripHeight = qMax(64, size.height() / 8);
    // E.g. 864 rows give a 108-row strip, an eighth, so a 230000-byte target becomes 28750 bytes
    // for the strip.
    const double stripShare = double(stripHeight) / double(size.height());
    int low = 0;
    int high = 120;
    // Amplitudes that make the strip smaller than the scaled target raise low, the others lower
    // high; the loop ends with high = low + 1 and the picture uses low, at most 119.
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        const qint64 bytes = encode(QSize(size.width(), stripHeight), middle, seed).size();
        if (double(bytes) < double(targetBytes) * stripShare) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return encode(size, low, seed);
}

}  // namespace rotafor::bench
