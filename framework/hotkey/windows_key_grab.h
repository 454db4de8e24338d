#pragma once

#include <functional>
#include <memory>

#include <QAbstractNativeEventFilter>

namespace rotafor::services {

// A system-wide hot key on Windows (RegisterHotKey): presses of the combination reach this
// program whatever window, of whatever program, on whatever screen has the focus. The same
// interface as X11KeyGrab, which GlobalHotKey uses on X11.
class WindowsKeyGrab : public QAbstractNativeEventFilter {
public:
    // True when the application runs on the Windows platform plug-in.
    static bool available();

    // modifiers and virtualKey as for GlobalHotKey. Null when Windows refuses the combination
    // (another program registered it).
    static std::unique_ptr<WindowsKeyGrab> grab(int modifiers, int virtualKey,
                                                std::function<void()> onPress);

    ~WindowsKeyGrab() override;

    // Suspended, the combination reaches the focused window as an ordinary key (the hot key is
    // unregistered); resumed, it is registered again when Windows lets it.
    void setSuspended(bool suspended);
    bool isSuspended() const { return !m_registered; }

    WindowsKeyGrab(const WindowsKeyGrab&) = delete;
    WindowsKeyGrab& operator=(const WindowsKeyGrab&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    WindowsKeyGrab(int id, unsigned modifiers, unsigned virtualKey, std::function<void()> onPress);
    bool registerKey();

    int m_id;
    unsigned m_modifiers;
    unsigned m_virtualKey;
    std::function<void()> m_onPress;
    bool m_registered = false;
};

}  // namespace rotafor::services
