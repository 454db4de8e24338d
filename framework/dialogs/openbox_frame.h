#pragma once

class QWidget;

namespace rotafor::services {

// Openbox puts a minimise button on every dialog and ignores the Motif hints that Qt sets
// from the window flags to remove it; only toolbar and menu windows go without one. Before
// each show of this window, when openbox manages the X display, the window is announced as
// a toolbar so that its frame keeps only the caption and the close box. Elsewhere (other
// window managers, no window manager, other platforms) nothing changes.
void keepMinimiseButtonOffUnderOpenbox(QWidget& window);

}  // namespace rotafor::services
