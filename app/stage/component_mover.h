#pragma once

#include <functional>

#include <QObject>
#include <QPoint>

class QWidget;

namespace rotafor {

// The position nearest to `wanted` at which at least a grip of `component` stays on its
// parent, where it can be grabbed again.
QPoint reachablePosition(const QWidget& component, QPoint wanted);

// Lets the user drag `target` with the left mouse button pressed on `handle`, when `allowed`
// accepts the keyboard modifiers held at the press; the drag stops where only a grip of the
// target is left on its parent. `moved` follows every release of such a
// drag, also one that ends where it began.
class ComponentMover : public QObject {
    Q_OBJECT

public:
    using ModifierRule = std::function<bool(Qt::KeyboardModifiers)>;

    ComponentMover(QWidget* handle, QWidget* target, ModifierRule allowed);

    static bool ctrlAlone(Qt::KeyboardModifiers modifiers);
    static bool anyKeys(Qt::KeyboardModifiers) { return true; }

signals:
    void moved(QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_target;
    ModifierRule m_allowed;
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QPoint m_startPosition;
};

}  // namespace rotafor
