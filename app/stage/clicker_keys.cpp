/*
 * Turns presenter-remote keys into draw and blackout actions through one event filter installed on
 * the whole application. The constructor builds a black child widget of the stage, the blind,
 * whose visibility is the blackout state. Key events aimed at the draw button, or at a widget
 * without text entry in the control or log window, go to handleKey. Resize events of the stage
 * keep the blind covering it. While blacked out, draw keys and Space only bring the stage back.
 */
#include "app/stage/clicker_keys.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "app/stage/control_window.h"
#include "framework/widgets/text_entry.h"
#include "settings_ui/windows/draw_log_window.h"

namespace rotafor {

ClickerKeys::ClickerKeys(QPushButton* drawButton, QWidget* stage)
    : QObject(stage), m_drawButton(drawButton), m_stage(stage), m_blind(new QWidget(stage)) {
    m_blind->setObjectName(QStringLiteral("黑屏"));
    QPalette black = m_blind->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_blind->setPalette(black);
    m_blind->setAutoFillBackground(true);
    m_blind->hide();
    // The application's filter sees the keys before whatever widget has the keyboard.
    qApp->installEventFilter(this);
}

// Both paging directions draw: the remote's back keys do not undo.
bool ClickerKeys::isDrawKey(int key) {
    switch (key) {
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
        case Qt::Key_Right:
        case Qt::Key_Left:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true;
        default:
            return false;
    }
}

bool ClickerKeys::isBlankKey(int key) {
    return key == Qt::Key_B || key == Qt::Key_Period;
}

bool ClickerKeys::isBlanked() const {
    return m_blind->isVisible();
}

void ClickerKeys::toggleBlank() {
    if (isBlanked()) {
        m_blind->hide();
        emit blackedOut(false);
        return;
    }
    // The size is set on each blackout, and raise() puts the blind above any children added since.
    m_blind->setGeometry(m_stage->rect());
    m_blind->raise();
    m_blind->show();
    emit blackedOut(true);
}

// Objects that are not widgets never qualify. Neither does a widget where takesText holds, so text
// fields keep their keys.
bool ClickerKeys::isFromPassingWindow(QObject* receiver) const {
    if (!receiver->isWidgetType()) {
        return false;
    }
    const auto* widget = static_cast<QWidget*>(receiver);
    const QWidget* window = widget->window();
    return (qobject_cast<const ControlWindow*>(window) != nullptr ||
            qobject_cast<const DrawLogWindow*>(window) != nullptr) &&
           !takesText(widget);
}

bool ClickerKeys::eventFilter(QObject* watched, QEvent* event) {
    // The stage's events are only observed, never consumed.
    if (watched == m_stage) {
        if (event->type() == QEvent::Resize) {
            m_blind->setGeometry(m_stage->rect());
        }
        return false;
    }
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::KeyRelease) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (watched == m_drawButton) {
        // On the draw button only presses are handled. Releases pass through, and Space there is
        // left to the button itself.
        return press && handleKey(key, false);
    }
    // A table or button that has the keyboard in one of the operator's windows: the key
    // goes to the draw instead.
    if (!isFromPassingWindow(watched)) {
        return false;
    }
    if (press) {
        return handleKey(key, true);
    }
    // Swallows the release of keys that a press would act on: the draw keys, B, period and Space,
    // all without modifiers.
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier &&
           (isDrawKey(key.key()) || isBlankKey(key.key()) || key.key() == Qt::Key_Space);
}

bool ClickerKeys::handleKey(const QKeyEvent& press, bool spaceDraws) {
    // Masking KeypadModifier lets keypad Enter count as a key pressed with no modifier.
    const auto modifiers = press.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) {
        return false;
    }
    if (isBlankKey(press.key())) {
        // Auto-repeats are consumed but ignored, so holding B does not flicker the stage.
        if (!press.isAutoRepeat()) {
            toggleBlank();
        }
        return true;
    }
    // While blacked out, a draw key brings the stage back instead of starting a draw.
    if (isBlanked() && (isDrawKey(press.key()) || press.key() == Qt::Key_Space)) {
        if (!press.isAutoRepeat()) {
            toggleBlank();
        }
        return true;
    }
    // On the draw button itself Space clicks it as on any button.
    if (isDrawKey(press.key()) || (spaceDraws && press.key() == Qt::Key_Space)) {
        // A held key would start and stop at once.
        if (!press.isAutoRepeat() && m_drawButton->isEnabled()) {
            m_drawButton->click();
        }
        return true;
    }
    return false;
}

}  // namespace rotafor
