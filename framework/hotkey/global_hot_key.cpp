/*
 * Turns a modifier sum and a letter or digit key into a hot key. Where the platform offers one it
 * uses a system-wide grab, and otherwise a QShortcut on the given window. A process-wide registry
 * lets each combination belong to one live GlobalHotKey at a time and hands out ids. The
 * constructor records the combination and id only after the grab or shortcut is in place, and the
 * destructor frees the combination only for an object that got an id.
 */
#include "framework/hotkey/global_hot_key.h"

#include <optional>

#include <QApplication>
#include <QKeySequence>
#include <QSet>
#include <QShortcut>
#include <QWidget>

#ifdef _WIN32
#include "framework/hotkey/windows_key_grab.h"
#else
#include "framework/hotkey/x11_key_grab.h"
#endif
#include "framework/widgets/text_entry.h"

namespace rotafor::services {
namespace {

// The combinations held by live hot keys of this process, and the last number given out.
struct Registry {
    // Combinations packed as modifiers << 16 | virtualKey.
    QSet<int> held;
    // Starts one below, so the first id given out is kFirstId.
    int lastId = GlobalHotKey::kFirstId - 1;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// A modifier bit outside these three makes the constructor refuse the combination.
constexpr int kAllModifiers = GlobalHotKey::kControl | GlobalHotKey::kShift | GlobalHotKey::kAlt;

// Letters and digits map onto Qt's consecutive key codes, e.g. 'C' gives Key_A + 2, which is
// Key_C; any other code is unsupported.
std::optional<Qt::Key> qtKeyOf(int virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return static_cast<Qt::Key>(Qt::Key_A + (virtualKey - 'A'));
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        return static_cast<Qt::Key>(Qt::Key_0 + (virtualKey - '0'));
    }
    return std::nullopt;
}

Qt::KeyboardModifiers qtModifiersOf(int modifiers) {
    Qt::KeyboardModifiers qtModifiers;
    qtModifiers.setFlag(Qt::ControlModifier, (modifiers & GlobalHotKey::kControl) != 0);
    qtModifiers.setFlag(Qt::ShiftModifier, (modifiers & GlobalHotKey::kShift) != 0);
    qtModifiers.setFlag(Qt::AltModifier, (modifiers & GlobalHotKey::kAlt) != 0);
    return qtModifiers;
}

}  // namespace

GlobalHotKey::GlobalHotKey(QWidget* window, int modifiers, int virtualKey, QObject* parent)
    : QObject(parent) {
    const std::optional<Qt::Key> key = qtKeyOf(virtualKey);
    if (!key || (modifiers & ~kAllModifiers) != 0) {
        return;
    }
    // Example: Control+Shift (3) with 'P' (0x50) gives 0x30050; the key sits in the low 16 bits,
    // below the modifiers.
    const int combination = modifiers << 16 | virtualKey;
    // A combination already held in this process is refused, and id() stays 0.
    if (registry().held.contains(combination)) {
        return;
    }
    if (SystemKeyGrab::available()) {
        m_grab = SystemKeyGrab::grab(modifiers, virtualKey, [this] { emit activated(); });
        // A grab refused by the system leaves the object unregistered; the window shortcut is not
        // tried then.
        if (!m_grab) {
            return;
        }
        // A combination that types a character goes to this program's own text fields as
        // that character. (The shortcut below gives way to them by itself.)
        auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
        // Only combinations without Control or Alt follow the focus; the grab is suspended
        // whenever takesText says the newly focused widget takes text.
        if ((modifiers & (kControl | kAlt)) == 0 && application != nullptr) {
            connect(application, &QApplication::focusChanged, this,
                    [this](QWidget*, QWidget* now) { m_grab->setSuspended(takesText(now)); });
        }
    } else {
        // The fallback needs a window to hang the shortcut on.
        if (window == nullptr) {
            return;
        }
        // The shortcut is the window's child, so the QPointer becomes null if the window deletes
        // it first.
        m_shortcut =
            new QShortcut(QKeySequence(QKeyCombination(qtModifiersOf(modifiers), *key)), window);
        m_shortcut->setContext(Qt::WindowShortcut);
        connect(m_shortcut, &QShortcut::activated, this, &GlobalHotKey::activated);
    }
    registry().held.insert(combination);
    m_combination = combination;
    m_id = ++registry().lastId;
}

GlobalHotKey::~GlobalHotKey() {
    // Deleting a null pointer does nothing, which covers a shortcut already gone with its window.
    delete m_shortcut.data();
    m_grab.reset();
    // Only an object that got an id put its combination in the registry; a refused one must not
    // remove the entry of the object that holds it.
    if (m_id != 0) {
        registry().held.remove(m_combination);
    }
}

}  // namespace rotafor::services
