#include "settings_ui/export_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "records/settings_store.h"

namespace rotafor {

QString exportFolder(const settings::SettingsStore& store) {
    const QString last = QString::fromStdString(store.read(settings::keys::kExportFolder));
    if (!last.isEmpty() && QFileInfo(last).isDir()) {
        return last;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberExportFolder(const settings::SettingsStore& store, const QString& folder) {
    // Not kept is no loss: the next export starts in the documents folder.
    store.write(settings::keys::kExportFolder, folder.toStdString());
}

}  // namespace rotafor
