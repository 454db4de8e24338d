/*
 * Serves the decoded samples to an audio output that pulls them through readData(). Each pass
 * copies the held samples from m_position, then, for a long file, whatever the rest has decoded so
 * far, then wraps to position 0 and counts the pass. The constructor rewinds the rest so that the
 * first pass picks up right after the held part. Any shortfall while the decoder lags is filled
 * with silence, so a read returns all it was asked for.
 */
#include "framework/audio/pcm_loop.h"

#include <algorithm>
#include <cstring>

namespace rotafor::services {

PcmLoop::PcmLoop(std::shared_ptr<const DecodedSound> sound, int passes, QObject* parent)
    : QIODevice(parent), m_sound(std::move(sound)), m_passes(passes) {
    // The rest may be shared with an earlier loop that stopped mid-pass; a rest with nothing of
    // its pass read yet ignores the rewind.
    if (m_sound->rest != nullptr) {
        m_sound->rest->rewind();
    }
}

bool PcmLoop::finished() const {
    if (m_passes >= 0 && m_passesCompleted >= m_passes) {
        return true;
    }
    // Nothing to loop over: a file that decoded to no samples at all.
    return m_sound->complete && m_sound->samples.isEmpty();
}

qint64 PcmLoop::bytesAvailable() const {
    if (finished()) {
        return QIODevice::bytesAvailable();
    }
    return m_sound->samples.size() + QIODevice::bytesAvailable();
}

qint64 PcmLoop::readData(char* data, qint64 maxSize) {
    const int frame = std::max(1, m_sound->format.bytesPerFrame());
    // Only whole frames are handed out: with 4-byte frames, a request of 4099 bytes becomes 4096.
    qint64 wanted = maxSize - maxSize % frame;
    qint64 written = 0;
    auto fillWithSilence = [&] {
        // The decoder is behind: silence keeps the output running until it catches up.
        std::memset(data + written, 0, static_cast<size_t>(wanted - written));
        return wanted;
    };
    while (written < wanted && !finished()) {
        const QByteArray& samples = m_sound->samples;
        if (m_position < samples.size()) {
            const qint64 chunk = std::min(wanted - written, samples.size() - m_position);
            std::memcpy(data + written, samples.constData() + m_position,
                        static_cast<size_t>(chunk));
            written += chunk;
            m_position += chunk;
            continue;
        }
        // The held part is still growing, so more samples will come at m_position.
        if (!m_sound->complete) {
            return fillWithSilence();
        }
        SoundRest* rest = m_sound->rest;
        if (rest != nullptr && !rest->atEnd()) {
            const qint64 chunk = rest->read(data + written, wanted - written);
            if (chunk <= 0) {
                return fillWithSilence();
            }
            written += chunk;
            continue;
        }
        // End of a pass: a 3-pass loop stops once m_passesCompleted reaches 3.
        m_position = 0;
        ++m_passesCompleted;
        // No rewind after the last pass, so the decoder does not start a pass that nobody reads.
        if (rest != nullptr && !finished()) {
            rest->rewind();
        }
    }
    return written;
}

qint64 PcmLoop::writeData(const char*, qint64) {
    return -1;
}

}  // namespace rotafor::services
