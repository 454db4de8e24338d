#include "app/stage/keyboard_return.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "framework/hotkey/keyboard_owner.h"

namespace rotafor {
namespace {

// Long enough for a window manager to have moved the focus after a window closed.
constexpr int kSettleMilliseconds = 100;
// A window manager ignores an activation asked before it has taken on the window (the stage
// mapped again on another screen), so it is asked again a few times.
constexpr int kAttempts = 5;
constexpr int kRetryMilliseconds = 200;

}  // namespace

KeyboardReturn::KeyboardReturn(QWidget* stage, QWidget* focusTarget)
    : QObject(stage), m_stage(stage), m_focusTarget(focusTarget) {
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            [this, previous = QPointer<QWindow>(), hadWindow = false](QWindow* now) mutable {
                const bool closed = hadWindow && (previous == nullptr || !previous->isVisible()) &&
                                    previous != m_stage->windowHandle();
                previous = now;
                hadWindow = now != nullptr;
                if (closed && now == nullptr) {
                    checkSoon();
                }
            });
    // A window that had the focus and is destroyed as it closes (a message box ending its
    // exec) takes the focus with it without any focusWindowChanged; its hiding is seen here.
    qApp->installEventFilter(this);
}

bool KeyboardReturn::eventFilter(QObject* watched, QEvent* event) {
    // Another window of the program closing, or the stage shown again on another screen.
    const bool otherWindowHidden = event->type() == QEvent::Hide && watched != m_stage &&
                                   watched->isWidgetType() &&
                                   static_cast<QWidget*>(watched)->isWindow();
    const bool stageShown = event->type() == QEvent::Show && watched == m_stage;
    if (otherWindowHidden || stageShown) {
        checkSoon();
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardReturn::checkSoon() {
    QTimer::singleShot(kSettleMilliseconds, this, [this] { takeBackIfNobodyHasIt(kAttempts); });
}

void KeyboardReturn::takeBackIfNobodyHasIt(int attemptsLeft) {
    if (!m_stage->isVisible() || QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr) {
        return;
    }
    const QWindow* focus = QGuiApplication::focusWindow();
    if (focus != nullptr && focus->isVisible()) {
        return;
    }
    // The operator went on in another program (the window that hid was not closed by him,
    // or he switched since): its keyboard is not taken, and no more tries are made.
    if (services::anotherProgramHasTheKeyboard()) {
        return;
    }
    m_stage->activateWindow();
    m_focusTarget->setFocus(Qt::OtherFocusReason);
    if (attemptsLeft > 1) {
        QTimer::singleShot(kRetryMilliseconds, this,
                           [this, attemptsLeft] { takeBackIfNobodyHasIt(attemptsLeft - 1); });
    }
}

}  // namespace rotafor
