#include "framework/audio/sound_plugin.h"

#include <QtGlobal>

#include "framework/audio/sound.h"

extern "C" Q_DECL_EXPORT rotafor::services::SoundPlayer* rotaforMakeSoundPlayer(QObject* parent) {
    return new rotafor::services::MultimediaSoundPlayer(parent);
}
