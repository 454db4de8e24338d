#include "settings_ui/windows/fixed_window.h"

namespace rotafor {

void setUpFixedWindow(QDialog& window, const QString& title, QSize outerSize) {
    window.setObjectName(title);
    window.setWindowTitle(title);
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    window.setFixedSize(outerSize - kFixedFrameExtent);
    window.setModal(true);
}

}  // namespace rotafor
