#include "framework/audio/plugin_sound_player.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "framework/audio/sound_plugin.h"
#include "framework/io/regular_file.h"

namespace rotafor::services {

PluginSoundPlayer::PluginSoundPlayer(QObject* parent)
    : PluginSoundPlayer(pluginFolders(), parent) {}

PluginSoundPlayer::PluginSoundPlayer(QStringList folders, QObject* parent)
    : QObject(parent), m_folders(std::move(folders)) {}

QStringList PluginSoundPlayer::pluginFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/" ROTAFOR_PLUGIN_FROM_PROGRAM)),
            QStringLiteral(ROTAFOR_PLUGIN_BUILD_FOLDER)};
}

SoundPlayer* PluginSoundPlayer::player() {
    if (m_tried) {
        return m_player;
    }
    m_tried = true;
    QStringList failures;
    for (const QString& folder : m_folders) {
        const QString path = folder + QStringLiteral("/" ROTAFOR_PLUGIN_FILE);
        if (!QFileInfo::exists(path)) {
            continue;
        }
        // Never unloaded: the player's code must stay while the program runs.
        QLibrary library(path);
        const auto make =
            reinterpret_cast<MakeSoundPlayer>(library.resolve(kMakeSoundPlayerSymbol));
        if (make != nullptr) {
            m_player = make(this, &io::reportIgnoredFile);
            return m_player;
        }
        failures << library.errorString();
    }
    std::fprintf(stderr, "rotafor: the sound plug-in %s was not loaded, so no sound plays%s%s\n",
                 ROTAFOR_PLUGIN_FILE, failures.isEmpty() ? "" : ": ",
                 qPrintable(failures.join(QStringLiteral("; "))));
    return nullptr;
}

void PluginSoundPlayer::playMusic(const QString& path, int repeatCount) {
    if (SoundPlayer* loaded = player()) {
        loaded->playMusic(path, repeatCount);
    }
}

void PluginSoundPlayer::playWinSound() {
    if (SoundPlayer* loaded = player()) {
        loaded->playWinSound();
    }
}

void PluginSoundPlayer::stopAll() {
    // Nothing plays before the plug-in is loaded.
    if (m_player != nullptr) {
        m_player->stopAll();
    }
}

void PluginSoundPlayer::connectToOutput() {
    if (SoundPlayer* loaded = player()) {
        loaded->connectToOutput();
    }
}

}  // namespace rotafor::services
