#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QString>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace rotafor {

// The hidden settings menu "设置" of the stage, shown as a pop-up menu. Items are found by
// their caption, which is also their objectName.
class StageMenu : public QObject {
    Q_OBJECT

public:
    explicit StageMenu(QWidget* stage);

    QMenu* menu() const { return m_menu; }
    // The item with this caption; null when there is none.
    QAction* item(const QString& caption) const;

    // Pops the menu up at `globalPosition` moved 3 pixels right and 3 down.
    void popUpAt(QPoint globalPosition);

    // Puts the style check mark on style 1..5 only.
    void checkStyle(int style);

private:
    QAction* add(QMenu* menu, const QString& caption, bool checkable = false);
    QMenu* addSubMenu(const QString& caption);

    QMenu* m_menu;
    QActionGroup* m_styles;
    QHash<QString, QAction*> m_items;
};

}  // namespace rotafor
