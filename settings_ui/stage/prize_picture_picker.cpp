/*
 * Connects each prize slot's double click to pick with its number; pick opens the JPEG choice,
 * copies the chosen file to that prize's picture path and shows the copy in the slot.
 */
#include "settings_ui/stage/prize_picture_picker.h"

#include "draw/draw_control.h"
#include "framework/dialogs/common_dialog.h"
#include "framework/files/files.h"
#include "framework/widgets/picture_box.h"
#include "settings_ui/stage/settings_stage.h"

namespace rotafor {

PrizePicturePicker::PrizePicturePicker(SettingsStage& stage)
    : QObject(&stage.stageWidget()),
      m_stage(stage),
      m_choice(QStringLiteral("图形文件(*.jpg)|*.jpg")) {
    const auto& boxes = stage.components().prizeSlots;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Slots are numbered from 1, so pick subtracts one again to reach the box.
        const int slot = static_cast<int>(i) + 1;
        connect(boxes[i], &PictureBox::doubleClicked, this, [this, slot] { pick(slot); });
    }
}

void PrizePicturePicker::pick(int slot) {
    // Called before the dialog opens, even when the operator then cancels.
    m_stage.drawControl().forgetSavedPicture();
    services::CommonDialog& dialog = *m_stage.components().fileDialog;
    if (!m_choice.open(dialog, &m_stage.stageWidget())) {
        return;
    }
    const QString target = services::prizePicturePath(slot);
    services::copyFile(dialog.fileName(), target);
    m_stage.components().prizeSlots[static_cast<size_t>(slot - 1)]->setPicture(
        PictureSource::file(target));
}

}  // namespace rotafor
