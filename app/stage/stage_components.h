#pragma once

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace rotafor {
class IntervalTimer;
class PictureBox;
class ShapeBox;
class TransparentLabel;
namespace services {
class CommonDialog;
}

// The other-settings panel that lies hidden on the stage.
struct SettingsPanel {
    ShapeBox* frame = nullptr;  // 外形框2
    PictureBox* icon = nullptr;
    TransparentLabel* caption = nullptr;
    QLabel* closeMark = nullptr;  // 标签8
    QGroupBox* group = nullptr;
    QLineEdit* winnerWidth = nullptr;
    QLineEdit* winnerHeight = nullptr;
    QLineEdit* speed = nullptr;
    QCheckBox* disableEffects = nullptr;
    QLineEdit* autoStop = nullptr;
    QLineEdit* wheelSize = nullptr;
    QLabel* wheelSizeLabel = nullptr;  // 标签2
    QPushButton* save = nullptr;
};

// Every component of the stage, named as the rest of the program addresses them.
struct StageComponents {
    TransparentLabel* mainTitle = nullptr;
    TransparentLabel* subtitle = nullptr;
    PictureBox* winner = nullptr;  // 图片框a_结果
    ShapeBox* wheel = nullptr;     // 外形框1
    PictureBox* wheelBackground = nullptr;
    std::array<PictureBox*, 8> prizeSlots{};
    TransparentLabel* startLabel = nullptr;
    TransparentLabel* stopLabel = nullptr;
    QPushButton* drawButton = nullptr;  // 按钮1: its caption is the draw state
    IntervalTimer* focusKeeper = nullptr;
    services::CommonDialog* fileDialog = nullptr;
    IntervalTimer* spinTimer = nullptr;
    IntervalTimer* autoStopTimer = nullptr;
    services::CommonDialog* fontDialog = nullptr;
    QLabel* hotKeyLabel = nullptr;
    TransparentLabel* marker = nullptr;  // 透明标签_zd: visible while the draw marker is armed
    SettingsPanel panel;
};

// Builds the stage's components on `stage` in their designed state.
StageComponents buildStageComponents(QWidget* stage);

}  // namespace rotafor
