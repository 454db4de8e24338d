#pragma once

#include <memory>

#include <QObject>
#include <QPointer>

class QShortcut;
class QWidget;

namespace rotafor::services {

#ifdef _WIN32
class WindowsKeyGrab;
using SystemKeyGrab = WindowsKeyGrab;
#else
class X11KeyGrab;
using SystemKeyGrab = X11KeyGrab;
#endif

// A key combination that fires activated() whatever window has the focus. On X11 it is a
// passive grab on the root window, on Windows a hot key registered with RegisterHotKey; on
// platforms without global keys (offscreen, Wayland) it falls back to a shortcut that fires while
// the given window is active. A combination that types a character (Shift and a letter) is the
// character while one of this program's own text fields has the keyboard, and not the hot key.
class GlobalHotKey : public QObject {
    Q_OBJECT

public:
    // Modifier bits, summed.
    static constexpr int kControl = 1;
    static constexpr int kShift = 2;
    static constexpr int kAlt = 4;

    // Registered hot keys are numbered from this one upwards.
    static constexpr int kFirstId = 33001;

    // virtualKey is a Windows virtual key code: 'A'..'Z' or '0'..'9'.
    GlobalHotKey(QWidget* window, int modifiers, int virtualKey, QObject* parent = nullptr);
    ~GlobalHotKey() override;

    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    // The number given at registration, or 0 when the combination was refused: the key is not
    // supported, another program or another GlobalHotKey holds it, or the fallback has no window.
    int id() const { return m_id; }

    // True when the combination is grabbed system-wide, false for the in-window fallback and
    // for a refused registration.
    bool isGlobal() const { return m_grab != nullptr; }

signals:
    void activated();

private:
    int m_combination = 0;
    int m_id = 0;
    std::unique_ptr<SystemKeyGrab> m_grab;
    QPointer<QShortcut> m_shortcut;
};

}  // namespace rotafor::services
