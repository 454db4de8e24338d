#pragma once

#include <string>

#include <QString>

class QAbstractButton;
class QProgressBar;
class QWidget;

namespace rotafor {
namespace settings {
class SettingsStore;
}

// Asks for a file (the dialog starts in the folder of the last export, named `suggestedName`)
// and exports the current event, or the archived log `archivePath`, there: a workbook for a
// name ending in .xlsx, the printed report for .pdf, else the log as CSV. The work runs off the
// window's thread; `bar` shows how far it is and `cancel` stops it (both shown only while it
// runs; without them a progress dialog does). Then says where, or what failed. True when the
// file was written.
bool exportWithDialog(QWidget* parent, const settings::SettingsStore& store,
                      const std::string& archivePath, const QString& suggestedName,
                      QProgressBar* bar = nullptr, QAbstractButton* cancel = nullptr);

}  // namespace rotafor
