#pragma once

#include <QSize>
#include <QString>
#include <Qt>

class QFileDialog;
class QWidget;

namespace rotafor::services {

// A title bar with a caption and a close box only: no minimise, maximise or help box.
inline constexpr Qt::WindowFlags kDialogFrame = Qt::Dialog | Qt::CustomizeWindowHint |
                                                Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowCloseButtonHint;

// Gives a window kDialogFrame (with any extra flags) and keeps the window manager from adding
// the buttons it leaves out. The window opens on the operator's screen (keepOnOperatorScreen).
void useDialogFrame(QWidget& window, Qt::WindowFlags extra = {});

// Whatever window it belongs to, the window shows on the operator's screen, centred there when
// it would stand elsewhere: the audience on a projector sees only the stage.
void keepOnOperatorScreen(QWidget& window);
// The same for every dialog the program shows from now on.
void keepDialogsOnOperatorScreen();

// Places a window of this outer size (frame included) in the middle of the screen it will
// show on, whatever window it belongs to.
void centreOnScreen(QWidget& window, QSize outerSize);

// Qt's own file dialog, made to read in Chinese where Qt's translations leave English: the
// type column, the dates and the column widths.
void useChineseFileList(QFileDialog& dialog);

}  // namespace rotafor::services
