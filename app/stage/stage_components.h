#pragma once

#include "settings_ui/stage/settings_stage.h"

class QLabel;
class QPushButton;
class QWidget;

namespace rotafor {

// Every component of the stage, named as the rest of the program addresses them; the ones
// the settings panels edit are in the base.
struct StageComponents : SettingsStageParts {
    ShapeBox* wheel = nullptr;  // 外形框1
    PictureBox* wheelBackground = nullptr;
    TransparentLabel* startLabel = nullptr;
    TransparentLabel* stopLabel = nullptr;
    QPushButton* drawButton = nullptr;  // 按钮1: its caption is the draw state
    IntervalTimer* spinTimer = nullptr;
    IntervalTimer* autoStopTimer = nullptr;
    QLabel* hotKeyLabel = nullptr;
    TransparentLabel* marker = nullptr;  // 透明标签_zd: visible while the draw marker is armed
};

// Builds the stage's components on `stage` in their designed state.
StageComponents buildStageComponents(QWidget* stage);

}  // namespace rotafor
