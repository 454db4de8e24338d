#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractNativeEventFilter>

namespace rotafor::services {

// A passive grab of one key combination on the root window of every X screen of the display
// (a projector may be an X screen of its own). Presses of the combination are
// taken out of Qt's event stream and reported through the callback, whatever client has the
// focus. The states of Caps Lock and Num Lock do not matter.
class X11KeyGrab : public QAbstractNativeEventFilter {
public:
    // True when the application runs on an X server.
    static bool available();

    // modifiers and virtualKey as for GlobalHotKey. Null when not on X11, when the key has no
    // keycode, or when the server refuses the grab because another client holds it.
    static std::unique_ptr<X11KeyGrab> grab(int modifiers, int virtualKey,
                                            std::function<void()> onPress);

    ~X11KeyGrab() override;

    // Suspended, the combination reaches whatever window has the focus as an ordinary key;
    // resumed, it is grabbed again. A resume that the server refuses (another client took the
    // combination meanwhile) leaves it suspended; the next resume tries again.
    void setSuspended(bool suspended);
    bool isSuspended() const { return !m_grabbed; }

    X11KeyGrab(const X11KeyGrab&) = delete;
    X11KeyGrab& operator=(const X11KeyGrab&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11KeyGrab(std::vector<std::uint32_t> roots, std::uint8_t keycode, std::uint16_t modifiers,
               std::function<void()> onPress);

    std::vector<std::uint32_t> m_roots;
    std::uint8_t m_keycode;
    std::uint16_t m_modifiers;
    std::function<void()> m_onPress;
    bool m_grabbed = true;
};

}  // namespace rotafor::services
