/*
 * Keeps the cover above the stage's other widgets. The filter sits on the stage to catch children
 * added later and on each widget child, and raises the cover after any child shows or restacks
 * while the cover is visible.
 */
#include "app/stage/cover_on_top.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>

namespace rotafor {

CoverOnTop::CoverOnTop(QWidget* stage, QWidget* cover)
    : QObject(cover), m_stage(stage), m_cover(cover) {
    m_stage->installEventFilter(this);
    for (QObject* child : m_stage->children()) {
        watch(child);
    }
}

void CoverOnTop::watch(QObject* child) {
    // The cover is never filtered, so its own raise cannot trigger another raise.
    if (child != m_cover && child->isWidgetType()) {
        child->installEventFilter(this);
    }
}

bool CoverOnTop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_stage) {
        if (event->type() == QEvent::ChildAdded) {
            watch(static_cast<QChildEvent*>(event)->child());
        }
        return false;
    }
    const bool cameForward = event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show;
    if (cameForward && m_cover->isVisible()) {
        m_cover->raise();
    }
    return false;
}

}  // namespace rotafor
