#pragma once

#include <QObject>
#include <QStringList>

#include "framework/audio/sound_player.h"

namespace rotafor::services {

// Plays through the Qt Multimedia player of the sound plug-in, which it loads at the first
// sound or at connectToOutput(), whichever comes first. Where the plug-in cannot be loaded,
// or the player finds no sound output, the program runs silently: the first sound asked for
// then says so, once, through soundUnavailable() and on the standard error.
class PluginSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT

public:
    explicit PluginSoundPlayer(QObject* parent = nullptr);
    // Looks for the plug-in in these folders, in order.
    PluginSoundPlayer(QStringList folders, QObject* parent);

    void playMusic(const QString& path, int repeatCount) override;
    void playWinSound() override;
    void stopAll() override;
    void connectToOutput() override;

    // The plug-in's player: null until the first sound or connectToOutput(), and when the
    // plug-in could not be loaded.
    SoundPlayer* loadedPlayer() const { return m_player; }

    // Next to the program, in the installed library folder, in the build tree.
    static QStringList pluginFolders();

signals:
    // Why no sound is heard, in the operator's words; at most once.
    void soundUnavailable(const QString& reason);

private:
    SoundPlayer* player();
    // After a sound was asked for: tells, once, when it cannot be heard.
    void checkHeard();

    QStringList m_folders;
    bool m_tried = false;
    SoundPlayer* m_player = nullptr;  // a QObject child of this one
    QString m_loadFailure;            // why the plug-in was not loaded
    bool m_told = false;
};

}  // namespace rotafor::services
