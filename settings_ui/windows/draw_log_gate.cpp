/*
 * Opens the draw log window modally over the stage, but only once the results password is
 * accepted; a refused password opens nothing.
 */
#include "settings_ui/windows/draw_log_gate.h"

#include "settings_ui/windows/draw_log_window.h"
#include "settings_ui/windows/password_gate.h"

namespace rotafor {

void openDrawLogGate(QWidget* stage, const settings::SettingsStore& store,
                     settings::LoggedDrawRecords& records) {
    if (!askResultsPassword(store)) {
        return;
    }
    DrawLogWindow window(records, stage);
    window.exec();
}

}  // namespace rotafor
