/*
 * Lets a widget be dragged by a handle. The mover filters the handle's mouse events. A left press
 * accepted by the modifier rule records the global press point and the target's position. Each
 * move then places the target at the start position plus the mouse's offset, limited by
 * reachablePosition. The release ends the drag and emits moved.
 */
#include "app/stage/component_mover.h"

#include <QMouseEvent>
#include <QWidget>

#include "draw/reachable_place.h"

namespace rotafor {

QPoint reachablePosition(const QWidget& component, QPoint wanted) {
    const QWidget* parent = component.parentWidget();
    // A widget without a parent is not limited.
    if (parent == nullptr) {
        return wanted;
    }
    // draw::reachablePlace computes the limit from the wanted point, the component's size and the
    // parent's size.
    const draw::Point place =
        draw::reachablePlace({wanted.x(), wanted.y()}, {component.width(), component.height()},
                             {parent->width(), parent->height()});
    return {place.x, place.y};
}

ComponentMover::ComponentMover(QWidget* handle, QWidget* target, ModifierRule allowed)
    : QObject(handle), m_target(target), m_allowed(std::move(allowed)) {
    handle->installEventFilter(this);
}

bool ComponentMover::ctrlAlone(Qt::KeyboardModifiers modifiers) {
    // Only Control, Shift and Alt are compared, so Meta or keypad flags do not spoil a Ctrl-only
    // drag.
    const auto held = modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    return held == Qt::ControlModifier;
}

bool ComponentMover::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Any other button, or modifiers the rule refuses, leave the press to the handle.
            if (mouse->button() != Qt::LeftButton || !m_allowed(mouse->modifiers())) {
                return false;
            }
            m_dragging = true;
            m_pressGlobal = mouse->globalPosition().toPoint();
            m_startPosition = m_target->pos();
            return true;
        }
        case QEvent::MouseMove: {
            if (!m_dragging) {
                return false;
            }
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Global coordinates stay fixed while the target moves. Start (100,50), press
            // (400,300), mouse at (430,280) gives wanted (130,30) before the limit.
            m_target->move(reachablePosition(
                *m_target, m_startPosition + mouse->globalPosition().toPoint() - m_pressGlobal));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A release of another button during a drag does not end it.
            if (!m_dragging || mouse->button() != Qt::LeftButton) {
                return false;
            }
            m_dragging = false;
            emit moved(m_target);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace rotafor
