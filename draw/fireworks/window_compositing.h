#pragma once

namespace rotafor::fireworks {

// Whether a window with a translucent background really lets the windows
// below shine through. On X11 that takes a running compositing manager;
// without one the transparent parts come out black.
bool translucentWindowsShowThrough();

}  // namespace rotafor::fireworks
