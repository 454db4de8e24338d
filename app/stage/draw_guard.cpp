/*
 * Ties the guarded menu items to the draw's under-way signal. While a draw runs, each item is
 * disabled and its caption gets the refusal suffix. When the draw ends, the plain caption comes
 * back. The constructor applies the current state once, so a guard made mid-draw starts right.
 */
#include "app/stage/draw_guard.h"

#include <QAction>

#include "app/stage/stage_menu.h"
#include "draw/draw_control.h"

namespace rotafor {

DrawGuard::DrawGuard(StageMenu& menu, DrawControl& draw, QObject* parent)
    : QObject(parent), m_menu(menu) {
    connect(&draw, &DrawControl::underWayChanged, this, &DrawGuard::apply);
    apply(draw.isShowing());
}

const QStringList& DrawGuard::guardedItems() {
    static const QStringList items = {QStringLiteral("奖项设置"), QStringLiteral("适应屏幕"),
                                      QStringLiteral("新活动")};
    return items;
}

QString DrawGuard::refusedSuffix() {
    return QStringLiteral("（抽奖中，展示完再用）");
}

void DrawGuard::apply(bool underWay) {
    for (const QString& caption : guardedItems()) {
        QAction* item = m_menu.item(caption);
        // A caption the menu lacks is skipped.
        if (item == nullptr) {
            continue;
        }
        item->setEnabled(!underWay);
        item->setText(underWay ? caption + refusedSuffix() : caption);
    }
}

}  // namespace rotafor
