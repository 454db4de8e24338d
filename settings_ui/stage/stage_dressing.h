#pragma once

#include <QObject>

#include "settings_ui/stage/file_choice.h"

namespace rotafor {
class SettingsStage;
class TransparentLabel;

// The menu commands that dress the stage: title texts and fonts, the background picture, the
// background music and its switch.
class StageDressing : public QObject {
    Q_OBJECT

public:
    explicit StageDressing(SettingsStage& stage);

    void editTitle(bool mainTitle);
    void chooseTitleFont(bool mainTitle);
    void changeBackground();
    void removeBackground();
    void changeMusic();
    void switchMusic(bool on);

private:
    SettingsStage& m_stage;
    FileChoice m_backgroundChoice;
    FileChoice m_musicChoice;
};

}  // namespace rotafor
