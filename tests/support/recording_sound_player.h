#pragma once

#include <QStringList>

#include "framework/audio/sound_player.h"

namespace rotafor::testing {

// Plays nothing; writes down each request, for example "music /data/wav/bjyy.mp3 -1",
// "win" and "stop".
class RecordingSoundPlayer : public services::SoundPlayer {
public:
    explicit RecordingSoundPlayer(QStringList& log) : m_log(log) {}

    void playMusic(const QString& path, int repeatCount) override {
        m_log << QStringLiteral("music %1 %2").arg(path).arg(repeatCount);
    }
    void playWinSound() override { m_log << QStringLiteral("win"); }
    void stopAll() override { m_log << QStringLiteral("stop"); }

private:
    QStringList& m_log;
};

}  // namespace rotafor::testing
