/*
 * Entry the program looks up in the sound plug-in: it routes the plug-in's ignored-file reports to
 * `report`, then makes a player owned by `parent`.
 */
#include "framework/audio/sound_plugin.h"

#include <QtGlobal>

#include "framework/audio/sound.h"
#include "framework/io/regular_file.h"

extern "C" Q_DECL_EXPORT rotafor::services::SoundPlayer* rotaforMakeSoundPlayer(
    QObject* parent, rotafor::services::ReportIgnoredFile report) {
    rotafor::io::setIgnoredFileListener(
        [report](const std::string& path, std::error_code reason) { report(path, reason); });
    return new rotafor::services::MultimediaSoundPlayer(parent);
}
