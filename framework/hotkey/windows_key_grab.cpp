/*
 * Registers one system-wide hot key with Windows and turns its WM_HOTKEY messages into the onPress
 * callback. grab converts the GlobalHotKey modifier bits, registers under a fresh id, and installs
 * the object as a native event filter only when that registration succeeds. setSuspended
 * unregisters and re-registers under the same id, and m_registered tracks which state holds. The
 * destructor removes the filter and unregisters a key still registered.
 */
#include "framework/hotkey/windows_key_grab.h"

#include <windows.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include "framework/hotkey/global_hot_key.h"

namespace rotafor::services {
namespace {

// Hot-key numbers of this program: Windows wants them between 0 and 0xBFFF.
int nextId() {
    // The first id is 0x2001 and each grab takes the next one, so the first 40959 grabs stay
    // within 0xBFFF.
    static int last = 0x2000;
    return ++last;
}

}  // namespace

bool WindowsKeyGrab::available() {
    return QGuiApplication::platformName() == QLatin1String("windows");
}

std::unique_ptr<WindowsKeyGrab> WindowsKeyGrab::grab(int modifiers, int virtualKey,
                                                     std::function<void()> onPress) {
    // MOD_NOREPEAT keeps a held combination from firing again on each auto-repeat.
    unsigned windowsModifiers = MOD_NOREPEAT;
    if (modifiers & GlobalHotKey::kControl) {
        windowsModifiers |= MOD_CONTROL;
    }
    if (modifiers & GlobalHotKey::kShift) {
        windowsModifiers |= MOD_SHIFT;
    }
    if (modifiers & GlobalHotKey::kAlt) {
        windowsModifiers |= MOD_ALT;
    }
    std::unique_ptr<WindowsKeyGrab> grab(new WindowsKeyGrab(
        nextId(), windowsModifiers, static_cast<unsigned>(virtualKey), std::move(onPress)));
    // A refused registration drops the object before any filter is installed.
    if (!grab->registerKey()) {
        return nullptr;
    }
    QCoreApplication::instance()->installNativeEventFilter(grab.get());
    return grab;
}

WindowsKeyGrab::WindowsKeyGrab(int id, unsigned modifiers, unsigned virtualKey,
                               std::function<void()> onPress)
    : m_id(id), m_modifiers(modifiers), m_virtualKey(virtualKey), m_onPress(std::move(onPress)) {}

WindowsKeyGrab::~WindowsKeyGrab() {
    // The object may outlive the application instance, which has no filters to remove then.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    if (m_registered) {
        UnregisterHotKey(nullptr, m_id);
    }
}

// A hot key of the thread, not of a window: its WM_HOTKEY comes through the thread's queue,
// whichever of this program's windows exist.
bool WindowsKeyGrab::registerKey() {
    m_registered = RegisterHotKey(nullptr, m_id, m_modifiers, m_virtualKey) != 0;
    return m_registered;
}

void WindowsKeyGrab::setSuspended(bool suspended) {
    // Each branch acts only when the state changes, so repeated calls with the same value do
    // nothing; a failed re-registration leaves m_registered false, and the next resume tries
    // again.
    if (suspended && m_registered) {
        UnregisterHotKey(nullptr, m_id);
        m_registered = false;
    } else if (!suspended && !m_registered) {
        registerKey();
    }
}

bool WindowsKeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Qt hands Windows messages to native filters under these two event types; any other type is
    // left alone.
    if (eventType != "windows_dispatcher_MSG" && eventType != "windows_generic_MSG") {
        return false;
    }
    const auto* msg = static_cast<const MSG*>(message);
    // wParam carries the id given at registration, so messages of other hot keys pass on.
    if (msg->message != WM_HOTKEY || static_cast<int>(msg->wParam) != m_id) {
        return false;
    }
    if (m_onPress) {
        m_onPress();
    }
    // Returning true stops Qt from handling the message further.
    return true;
}

}  // namespace rotafor::services
