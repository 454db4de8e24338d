/*
 * Writes a settings line to the draw records and, when the results file refuses it, shows the
 * operator the write error with that file's path.
 */
#include "settings_ui/settings_line.h"

#include "framework/dialogs/write_failure.h"
#include "framework/files/files.h"
#include "records/logged_draw_records.h"

namespace rotafor {

void logSettingsChange(settings::LoggedDrawRecords& records, std::string_view reason) {
    if (const auto error = records.logSettings(reason)) {
        reportWriteFailure(QStringLiteral("设置已保存，但这次改变未能记入中奖记录"), error,
                           services::displayPath(records.settings().resultsPath()));
    }
}

}  // namespace rotafor
