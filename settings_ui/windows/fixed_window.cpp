/*
 * Makes a dialog a fixed-size modal window from its designed outer size and centres that outer
 * size on the screen.
 */
#include "settings_ui/windows/fixed_window.h"

#include "framework/dialogs/dialog_frame.h"

namespace rotafor {

void setUpFixedWindow(QDialog& window, const QString& title, QSize outerSize) {
    window.setObjectName(title);
    window.setWindowTitle(title);
    services::useDialogFrame(window, Qt::MSWindowsFixedSizeDialogHint);
    // The client area is the outer size less the frame: for example, 380 x 180 outer gives 374 x
    // 155.
    window.setFixedSize(outerSize - kFixedFrameExtent);
    window.setModal(true);
    services::centreOnScreen(window, outerSize);
}

}  // namespace rotafor
