#include "framework/audio/pcm_loop.h"

#include <algorithm>
#include <cstring>

namespace rotafor::services {

PcmLoop::PcmLoop(std::shared_ptr<const DecodedSound> sound, int passes, QObject* parent)
    : QIODevice(parent), m_sound(std::move(sound)), m_passes(passes) {}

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
    qint64 wanted = maxSize - maxSize % frame;
    qint64 written = 0;
    while (written < wanted && !finished()) {
        const QByteArray& samples = m_sound->samples;
        if (m_position >= samples.size()) {
            if (!m_sound->complete) {
                // The decoder is behind: silence keeps the output running until it catches up.
                std::memset(data + written, 0, static_cast<size_t>(wanted - written));
                return wanted;
            }
            m_position = 0;
            ++m_passesCompleted;
            continue;
        }
        const qint64 chunk = std::min(wanted - written, samples.size() - m_position);
        std::memcpy(data + written, samples.constData() + m_position, static_cast<size_t>(chunk));
        written += chunk;
        m_position += chunk;
    }
    return written;
}

qint64 PcmLoop::writeData(const char*, qint64) {
    return -1;
}

}  // namespace rotafor::services
