#include "framework/hotkey/x11_key_grab.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

// The X11 headers come last: their macros (Bool, Status, KeyPress) clash with Qt names.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace rotafor::services {
namespace {

// Caps Lock and Num Lock (Mod2) must not disable the hot key, so every combination is grabbed
// once for each of their states and their bits are ignored when a press arrives.
constexpr std::array<std::uint16_t, 4> kLockStates = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                      XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr std::uint16_t kLockMask = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
// The key modifier bits of an event state; the higher bits are mouse buttons.
constexpr std::uint16_t kKeyModifierMask = 0xff;

constexpr int kControl = 1;
constexpr int kShift = 2;
constexpr int kAlt = 4;

// The offscreen platform also answers for the X11 interface, but without a connection.
QNativeInterface::QX11Application* x11Application() {
    auto* application =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (application == nullptr || application->display() == nullptr ||
        application->connection() == nullptr) {
        return nullptr;
    }
    return application;
}

std::uint16_t xModifiers(int modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & kControl) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifiers & kShift) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (modifiers & kAlt) {
        mask |= XCB_MOD_MASK_1;
    }
    return mask;
}

KeySym keysymOf(int virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return static_cast<KeySym>(XK_a + (virtualKey - 'A'));
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        return static_cast<KeySym>(XK_0 + (virtualKey - '0'));
    }
    return NoSymbol;
}

void ungrab(xcb_connection_t* connection, xcb_window_t root, xcb_keycode_t keycode,
            std::uint16_t modifiers) {
    for (const std::uint16_t lockState : kLockStates) {
        xcb_ungrab_key(connection, keycode, root,
                       static_cast<std::uint16_t>(modifiers | lockState));
    }
    xcb_flush(connection);
}

// Grabs the combination on every root; all or nothing.
bool grabOn(xcb_connection_t* connection, const std::vector<std::uint32_t>& roots,
            xcb_keycode_t keycode, std::uint16_t mask) {
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint32_t root : roots) {
        for (const std::uint16_t lockState : kLockStates) {
            // owner_events 0: presses are always reported on the root window, also while one
            // of this program's own windows has the focus.
            cookies.push_back(xcb_grab_key_checked(
                connection, 0, root, static_cast<std::uint16_t>(mask | lockState), keycode,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool refused = false;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            refused = true;  // BadAccess: another client holds the combination
            std::free(error);
        }
    }
    if (refused) {
        // Releases only the states this client got; another client's grabs stay untouched.
        for (const std::uint32_t root : roots) {
            ungrab(connection, root, keycode, mask);
        }
    }
    return !refused;
}

}  // namespace

bool X11KeyGrab::available() {
    return x11Application() != nullptr;
}

std::unique_ptr<X11KeyGrab> X11KeyGrab::grab(int modifiers, int virtualKey,
                                             std::function<void()> onPress) {
    QNativeInterface::QX11Application* application = x11Application();
    if (application == nullptr) {
        return nullptr;
    }
    Display* display = application->display();
    xcb_connection_t* connection = application->connection();
    const KeySym keysym = keysymOf(virtualKey);
    if (keysym == NoSymbol) {
        return nullptr;
    }
    const xcb_keycode_t keycode = XKeysymToKeycode(display, keysym);
    if (keycode == 0) {
        return nullptr;
    }
    std::vector<std::uint32_t> roots;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem != 0;
         xcb_screen_next(&screens)) {
        roots.push_back(screens.data->root);
    }
    const std::uint16_t mask = xModifiers(modifiers);
    if (!grabOn(connection, roots, keycode, mask)) {
        return nullptr;
    }
    std::unique_ptr<X11KeyGrab> grab(
        new X11KeyGrab(std::move(roots), keycode, mask, std::move(onPress)));
    QCoreApplication::instance()->installNativeEventFilter(grab.get());
    return grab;
}

X11KeyGrab::X11KeyGrab(std::vector<std::uint32_t> roots, std::uint8_t keycode,
                       std::uint16_t modifiers, std::function<void()> onPress)
    : m_roots(std::move(roots)),
      m_keycode(keycode),
      m_modifiers(modifiers),
      m_onPress(std::move(onPress)) {}

void X11KeyGrab::setSuspended(bool suspended) {
    QNativeInterface::QX11Application* application = x11Application();
    if (application == nullptr || suspended == !m_grabbed) {
        return;
    }
    if (suspended) {
        for (const std::uint32_t root : m_roots) {
            ungrab(application->connection(), root, m_keycode, m_modifiers);
        }
        m_grabbed = false;
    } else {
        m_grabbed = grabOn(application->connection(), m_roots, m_keycode, m_modifiers);
    }
}

X11KeyGrab::~X11KeyGrab() {
    // Once the application is gone its connection is closed, and the server has dropped the
    // grabs with it.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
    }
    if (QNativeInterface::QX11Application* application = x11Application();
        application != nullptr && m_grabbed) {
        for (const std::uint32_t root : m_roots) {
            ungrab(application->connection(), root, m_keycode, m_modifiers);
        }
    }
}

bool X11KeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS) {
        return false;
    }
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (std::find(m_roots.begin(), m_roots.end(), press->event) == m_roots.end() ||
        press->detail != m_keycode ||
        (press->state & kKeyModifierMask & ~kLockMask) != m_modifiers) {
        return false;
    }
    m_onPress();
    return true;
}

}  // namespace rotafor::services
