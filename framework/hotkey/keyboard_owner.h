#pragma once

namespace rotafor::services {

// Whether another program has the keyboard now: on X11, the window with the input focus is
// one of another client's. False when the focus is nowhere, on a root window, on a window of
// this program or on the window manager's own window (where it puts the focus when it gives
// it to no one), and on platforms where that cannot be asked.
bool anotherProgramHasTheKeyboard();

}  // namespace rotafor::services
