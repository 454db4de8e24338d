#pragma once

#include <memory>

#include <QIODevice>

#include "framework/audio/decoded_sound.h"

namespace rotafor::services {

// Reads decoded samples over and over for an audio output that pulls them: the end of one
// pass runs straight into the start of the next, so the seam has no gap. A long file is read
// from its held first part and then from the rest that the decoder hands out pass by pass.
// While the decoder has not caught up yet it gives silence instead of starving the output.
class PcmLoop : public QIODevice {
    Q_OBJECT

public:
    // `passes` below 0 loops without end.
    PcmLoop(std::shared_ptr<const DecodedSound> sound, int passes, QObject* parent = nullptr);

    int passesCompleted() const { return m_passesCompleted; }
    bool finished() const;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    std::shared_ptr<const DecodedSound> m_sound;
    int m_passes;
    int m_passesCompleted = 0;
    qint64 m_position = 0;
};

}  // namespace rotafor::services
