#include <windows.h>

#include "framework/hotkey/keyboard_owner.h"

namespace rotafor::services {

// The foreground window is the one that gets the keys; it is another program's when its
// thread belongs to another process. No foreground window (the desktop is being switched, a
// secure desktop is up): nobody's.
bool anotherProgramHasTheKeyboard() {
    const HWND foreground = GetForegroundWindow();
    if (foreground == nullptr) {
        return false;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(foreground, &process);
    return process != 0 && process != GetCurrentProcessId();
}

}  // namespace rotafor::services
