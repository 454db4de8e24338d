#pragma once

#include <string>
#include <system_error>

#include "framework/audio/sound_player.h"

class QObject;

namespace rotafor::services {

// The program's ignored-file listener, which the plug-in tells of every file it would not
// play: the plug-in holds its own copy of the code that reads files, and with it its own,
// empty, listener.
using ReportIgnoredFile = void (*)(const std::string& path, std::error_code reason);

// The sound plug-in's one entry: makes the Qt Multimedia player as a child of `parent`.
// The plug-in holds everything that links Qt Multimedia, so that the program loads Qt
// Multimedia and the libraries it brings (sound server, codecs, networking) only when it
// first needs a sound, not before its window is shown.
using MakeSoundPlayer = SoundPlayer* (*)(QObject* parent, ReportIgnoredFile report);
inline constexpr char kMakeSoundPlayerSymbol[] = "rotaforMakeSoundPlayer";

}  // namespace rotafor::services
