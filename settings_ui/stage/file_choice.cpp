/*
 * Opens the shared file dialog for one purpose with its own filter and last folder, clears any
 * earlier file name, and remembers the chosen file's folder.
 */
#include "settings_ui/stage/file_choice.h"

#include <QFileInfo>

#include "framework/dialogs/common_dialog.h"

namespace rotafor {

bool FileChoice::open(services::CommonDialog& dialog, QWidget* parent) {
    dialog.setFilter(m_filter);
    dialog.setKind(services::CommonDialog::kOpenFile);
    dialog.setInitialDirectory(m_folder);
    dialog.setFileName(QString());
    if (!dialog.open(parent)) {
        return false;
    }
    m_folder = QFileInfo(dialog.fileName()).absolutePath();
    return true;
}

}  // namespace rotafor
