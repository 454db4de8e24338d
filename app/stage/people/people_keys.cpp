/*
 * Turns the remote's paging keys into prize steps on the people stage. Every key press and release
 * in the application passes through the filter. It acts only when the stage is active, at rest and
 * not blanked, the key is a paging key with no modifier other than keypad, and the event came from
 * the draw button or a non-text widget in the control window. Matching events are consumed,
 * releases included, but only a fresh press steps the prize.
 */
#include "app/stage/people/people_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "app/stage/clicker_keys.h"
#include "app/stage/control_window.h"
#include "app/stage/people/people_stage.h"
#include "framework/widgets/text_entry.h"

namespace rotafor {
namespace {

// The step of a paging key; 0 for any other key.
int stepOf(int key) {
    switch (key) {
        case Qt::Key_Right:
        case Qt::Key_PageDown:
            return 1;
        case Qt::Key_Left:
        case Qt::Key_PageUp:
            return -1;
        default:
            return 0;
    }
}

}  // namespace

PeopleKeys::PeopleKeys(PeopleStage& people, ClickerKeys& clicker, QPushButton* drawButton,
                       QObject* parent)
    : QObject(parent), m_people(people), m_clicker(clicker), m_drawButton(drawButton) {
    // Filtering on the application lets this see each key event before the widget it is aimed at.
    qApp->installEventFilter(this);
}

bool PeopleKeys::fromTheRemote(QObject* watched) const {
    if (watched == m_drawButton) {
        return true;
    }
    if (!watched->isWidgetType()) {
        return false;
    }
    const auto* widget = static_cast<QWidget*>(watched);
    // Keys typed into a text widget of the control window stay with that widget.
    return qobject_cast<const ControlWindow*>(widget->window()) != nullptr && !takesText(widget);
}

bool PeopleKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return false;
    }
    if (!m_people.isActive() || m_people.state() != PeopleStage::State::Rest ||
        m_clicker.isBlanked()) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const int step = stepOf(key.key());
    // The keypad bit is masked off, so keypad arrows still page, while any Shift, Ctrl or similar
    // passes the key on untouched.
    if (step == 0 || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
        !fromTheRemote(watched)) {
        return false;
    }
    // Releases and auto-repeats are swallowed as well: holding a key steps once, and its release
    // never reaches the later filters.
    if (event->type() == QEvent::KeyPress && !key.isAutoRepeat()) {
        m_people.stepPrize(step);
    }
    return true;
}

}  // namespace rotafor
