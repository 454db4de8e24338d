/*
 * Shows DrawControl's refusal text for the action in a warning box and returns true while
 * drawUnderWay reports a draw; otherwise returns false without a box.
 */
#include "settings_ui/windows/draw_refusal.h"

#include "draw/draw_control.h"
#include "framework/dialogs/message_box.h"

namespace rotafor {

bool refusedWhileDrawing(const QString& action) {
    if (!drawUnderWay()) {
        return false;
    }
    services::messageBox(DrawControl::refusalWhileUnderWay(action),
                         services::MessageBoxStyle::IconExclamation,
                         QStringLiteral("Rotafor信息提示"));
    return true;
}

}  // namespace rotafor
