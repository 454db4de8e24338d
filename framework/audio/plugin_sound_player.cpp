/*
 * Wraps a SoundPlayer that is made by a plug-in loaded on first need. player() tries the load once
 * and keeps either the player or the reason it failed. Each play request then runs checkHeard(),
 * which emits soundUnavailable() at most once: for a failed load, or for a player that reports no
 * output. stopAll() never loads the plug-in.
 */
#include "framework/audio/plugin_sound_player.h"

#include <cstdio>

#include "framework/audio/sound_plugin.h"
#include "framework/files/plugin_library.h"
#include "framework/io/regular_file.h"

namespace rotafor::services {

PluginSoundPlayer::PluginSoundPlayer(QObject* parent)
    : PluginSoundPlayer(pluginFolders(), parent) {}

PluginSoundPlayer::PluginSoundPlayer(QStringList folders, QObject* parent)
    : QObject(parent), m_folders(std::move(folders)) {}

QStringList PluginSoundPlayer::pluginFolders() {
    return services::pluginFolders(QStringLiteral(ROTAFOR_PLUGIN_BUILD_FOLDER));
}

SoundPlayer* PluginSoundPlayer::player() {
    // A failed load is final: later calls return null without searching the folders again.
    if (m_tried) {
        return m_player;
    }
    m_tried = true;
    QStringList failures;
    const auto make = reinterpret_cast<MakeSoundPlayer>(pluginEntry(
        m_folders, QStringLiteral(ROTAFOR_PLUGIN_FILE), kMakeSoundPlayerSymbol, failures));
    if (make != nullptr) {
        m_player = make(this, &io::reportIgnoredFile);
        return m_player;
    }
    // An empty failures list is taken to mean no plug-in file was found; otherwise the file was
    // there but would not load.
    m_loadFailure = failures.isEmpty()
                        ? QStringLiteral("找不到声音插件 " ROTAFOR_PLUGIN_FILE)
                        : QStringLiteral("声音插件 " ROTAFOR_PLUGIN_FILE " 无法加载");
    // The loader's own words, for whoever installs the program.
    std::fprintf(stderr, "rotafor: %s，不会有声音%s%s\n", qPrintable(m_loadFailure),
                 failures.isEmpty() ? "" : "：", qPrintable(failures.join(QStringLiteral("; "))));
    return nullptr;
}

// Runs after the request was forwarded, so that lacksOutput() reflects any output lookup that
// request made.
void PluginSoundPlayer::checkHeard() {
    if (m_told) {
        return;
    }
    QString why;
    if (m_player == nullptr) {
        why = m_loadFailure + QStringLiteral("（请重新安装 Rotafor）");
    } else if (m_player->lacksOutput()) {
        why =
            QStringLiteral("这台电脑没有可用的声音输出（没有声卡或扬声器，或者声音服务没有运行）");
        std::fprintf(stderr, "rotafor: %s，不会有声音\n", qPrintable(why));
    } else {
        // Sound can be heard: m_told stays false, so a later request can still report a lost
        // output.
        return;
    }
    m_told = true;
    emit soundUnavailable(QStringLiteral("没有声音：") + why +
                          QStringLiteral("。背景音乐和中奖音效都不会播放，抽奖照常进行。"));
}

void PluginSoundPlayer::playMusic(const QString& path, int repeatCount) {
    if (SoundPlayer* loaded = player()) {
        loaded->playMusic(path, repeatCount);
    }
    checkHeard();
}

void PluginSoundPlayer::playWinSound() {
    if (SoundPlayer* loaded = player()) {
        loaded->playWinSound();
    }
    checkHeard();
}

void PluginSoundPlayer::stopAll() {
    // Nothing plays before the plug-in is loaded.
    if (m_player != nullptr) {
        m_player->stopAll();
    }
}

// No checkHeard() here: only a requested sound reports that it cannot be heard.
void PluginSoundPlayer::connectToOutput() {
    if (SoundPlayer* loaded = player()) {
        loaded->connectToOutput();
    }
}

}  // namespace rotafor::services
