#pragma once

#include <QString>

namespace rotafor::services {

// The sounds a draw makes: background music while the wheel spins and the win sound at the
// end. The stage plays them through the Qt Multimedia player; tests put in a recording one.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Stops the music that is playing, then plays the file `repeatCount` times: 0 plays
    // nothing, -1 or below loops without end. An empty path, a missing file or a file
    // that cannot be played gives no music.
    virtual void playMusic(const QString& path, int repeatCount) = 0;

    // Plays the win sound once from the start, over the music.
    virtual void playWinSound() = 0;

    // Stops the music and the win sound.
    virtual void stopAll() = 0;

    // Connects to the sound output now, so that the first sound does not wait for it;
    // otherwise the first sound connects. The stage calls it once it has been painted.
    virtual void connectToOutput() {}

    // True once the player has looked for a sound output and found none (no device, or no
    // sound server): then nothing it is asked to play is heard.
    virtual bool lacksOutput() const { return false; }
};

}  // namespace rotafor::services
