#pragma once

#include <QObject>
#include <QStringList>

namespace rotafor {
class DrawControl;
class StageMenu;

// While a draw is under way (from its start until its win has been on show), the menu items
// that would change the prizes, the results or the layout under the landing win are off, and
// say why in their caption; they come back when the show has ended.
class DrawGuard : public QObject {
    Q_OBJECT

public:
    DrawGuard(StageMenu& menu, DrawControl& draw, QObject* parent);

    // The captions of the items refused while a draw is under way.
    static const QStringList& guardedItems();
    // Said after the caption of a refused item.
    static QString refusedSuffix();

    // Also called by the stage's people rounds.
    void apply(bool underWay);

private:
    StageMenu& m_menu;
};

}  // namespace rotafor
