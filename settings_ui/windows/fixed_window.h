#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

namespace rotafor {

// What a fixed frame with a title bar adds to a window's client area: a 3-pixel frame on
// each side and a 19-pixel caption. The windows are designed with their outer size; the
// client area gets the outer size less this frame, so every component keeps its place.
inline constexpr QSize kFixedFrameExtent{6, 25};

// Makes `window` a fixed-size modal window titled and named `title`, with a system menu and
// a close box but no minimize, maximize or help box.
void setUpFixedWindow(QDialog& window, const QString& title, QSize outerSize);

}  // namespace rotafor
