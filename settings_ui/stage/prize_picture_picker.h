#pragma once

#include <QObject>

#include "settings_ui/stage/file_choice.h"

namespace rotafor {
class SettingsStage;

// A double click on a prize picture of the stage replaces that prize's picture with a JPEG
// file the operator chooses; the copy in the prize pictures folder is what keeps it.
class PrizePicturePicker : public QObject {
    Q_OBJECT

public:
    explicit PrizePicturePicker(SettingsStage& stage);

    void pick(int slot);

private:
    SettingsStage& m_stage;
    FileChoice m_choice;
};

}  // namespace rotafor
