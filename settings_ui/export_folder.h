#pragma once

#include <QString>

namespace rotafor {
namespace settings {
class SettingsStore;
}

// Where the export dialog starts: the folder of the last export while it exists, else the
// user's documents folder (the home folder when there is none).
QString exportFolder(const settings::SettingsStore& store);
void rememberExportFolder(const settings::SettingsStore& store, const QString& folder);

}  // namespace rotafor
