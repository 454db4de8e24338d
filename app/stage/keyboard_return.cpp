#include "app/stage/keyboard_return.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace rotafor {
namespace {

// Long enough for a window manager to have moved the focus after a window closed.
constexpr int kSettleMilliseconds = 100;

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
    if (event->type() == QEvent::Hide && watched != m_stage && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        checkSoon();
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardReturn::checkSoon() {
    QTimer::singleShot(kSettleMilliseconds, this, &KeyboardReturn::takeBackIfNobodyHasIt);
}

void KeyboardReturn::takeBackIfNobodyHasIt() {
    if (!m_stage->isVisible() || QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr) {
        return;
    }
    const QWindow* focus = QGuiApplication::focusWindow();
    if (focus != nullptr && focus->isVisible()) {
        return;
    }
    m_stage->activateWindow();
    m_focusTarget->setFocus(Qt::OtherFocusReason);
}

}  // namespace rotafor
