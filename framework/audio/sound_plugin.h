#pragma once

#include "framework/audio/sound_player.h"

class QObject;

namespace rotafor::services {

// The sound plug-in's one entry: makes the Qt Multimedia player as a child of `parent`.
// The plug-in holds everything that links Qt Multimedia, so that the program loads Qt
// Multimedia and the libraries it brings (sound server, codecs, networking) only when it
// first needs a sound, not before its window is shown.
using MakeSoundPlayer = SoundPlayer* (*)(QObject* parent);
inline constexpr char kMakeSoundPlayerSymbol[] = "rotaforMakeSoundPlayer";

}  // namespace rotafor::services
