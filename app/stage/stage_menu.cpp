/*
 * Builds the stage's pop-up menu. Every action, including each sub-menu's own action, is
 * registered by its caption, which is also its objectName, so item() can find it. Captions must be
 * unique: a second insert under the same caption replaces the first. The wheel styles and the draw
 * modes sit in exclusive action groups. The screen-size and music pairs are only checkable, so
 * their code sets both items of a pair.
 */
#include "app/stage/stage_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

namespace rotafor {
namespace {

// The index matters: style n is kStyleCaptions[n - 1], the same order the stage connects to style
// numbers 1 to 5.
const QStringList kStyleCaptions = {QStringLiteral("样式一"), QStringLiteral("样式二"),
                                    QStringLiteral("样式三"), QStringLiteral("样式四"),
                                    QStringLiteral("样式五")};

}  // namespace

StageMenu::StageMenu(QWidget* stage)
    : QObject(stage), m_menu(new QMenu(stage)), m_styles(new QActionGroup(this)) {
    m_menu->setObjectName(QStringLiteral("设置"));
    m_menu->setTitle(QStringLiteral("设置"));

    add(m_menu, QStringLiteral("奖项设置"));
    add(m_menu, QStringLiteral("其它设置"));
    // Hidden, yet still registered and connected by the stage.
    add(m_menu, QStringLiteral("转盘放大"))->setVisible(false);
    add(m_menu, QStringLiteral("主标题"));
    add(m_menu, QStringLiteral("副标题"));
    add(m_menu, QStringLiteral("中奖结果"));

    QMenu* styles = addSubMenu(QStringLiteral("转盘样式"));
    m_styles->setExclusive(true);
    for (const QString& caption : kStyleCaptions) {
        m_styles->addAction(add(styles, caption, true));
    }
    item(kStyleCaptions.first())->setChecked(true);

    QMenu* fonts = addSubMenu(QStringLiteral("字体颜色设置"));
    add(fonts, QStringLiteral("主标题字体"));
    add(fonts, QStringLiteral("副标题字体"));

    QMenu* background = addSubMenu(QStringLiteral("背景图控制"));
    add(background, QStringLiteral("更换背景图"));
    add(background, QStringLiteral("取消背景图"));

    QMenu* music = addSubMenu(QStringLiteral("背景音乐控制"));
    add(music, QStringLiteral("更换背景音乐"));
    // Not grouped: start-up and the stage set these two as a pair.
    add(music, QStringLiteral("启用背景音乐"), true);
    add(music, QStringLiteral("禁用背景音乐"), true);

    QMenu* size = addSubMenu(QStringLiteral("界面大小"));
    add(size, QStringLiteral("全屏"), true);
    add(size, QStringLiteral("窗口"), true);

    add(m_menu, QStringLiteral("帮助"));
    add(m_menu, QStringLiteral("关于"));

    // The items added to the designed menu, in a group of their own above "退出".
    m_menu->addSeparator();
    add(m_menu, QStringLiteral("适应屏幕"));
    // Brings back a closed control window; offered while the stage is on another screen.
    add(m_menu, QStringLiteral("控制窗口"))->setVisible(false);
    // Left empty here; the screen menu fills it and shows or hides it.
    addSubMenu(QStringLiteral("显示屏"));
    add(m_menu, QStringLiteral("中奖记录"));
    add(m_menu, QStringLiteral("新活动"));
    m_menu->addSeparator();

    // What the stage draws: the prizes of the wheel, or people of the roster, and the roster.
    QMenu* stageMode = addSubMenu(QStringLiteral("抽奖方式"));
    auto* modes = new QActionGroup(this);
    modes->setExclusive(true);
    modes->addAction(add(stageMode, QStringLiteral("转盘抽奖"), true));
    modes->addAction(add(stageMode, QStringLiteral("名单抽奖"), true));
    item(QStringLiteral("转盘抽奖"))->setChecked(true);
    add(m_menu, QStringLiteral("导入名单…"));
    m_menu->addSeparator();

    add(m_menu, QStringLiteral("退出"));
}

// Creates the action in `menu`, names it by its caption and registers it.
QAction* StageMenu::add(QMenu* menu, const QString& caption, bool checkable) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(caption);
    action->setCheckable(checkable);
    m_items.insert(caption, action);
    return action;
}

// Only sub-menus of the top menu; their menu action is registered so that item(caption) can hide
// or show the whole sub-menu.
QMenu* StageMenu::addSubMenu(const QString& caption) {
    QMenu* sub = m_menu->addMenu(caption);
    sub->setObjectName(caption);
    sub->menuAction()->setObjectName(caption);
    m_items.insert(caption, sub->menuAction());
    return sub;
}

QAction* StageMenu::item(const QString& caption) const {
    // nullptr when no item has that caption.
    return m_items.value(caption, nullptr);
}

void StageMenu::popUpAt(QPoint globalPosition) {
    // The 3-pixel offset keeps the first item from sitting under the pointer.
    m_menu->popup(globalPosition + QPoint(3, 3));
}

void StageMenu::checkStyle(int style) {
    // kStyleCaptions holds 5 captions. Style 0, for example, does nothing, so the mark set
    // beforehand, style one at construction, stays.
    if (style >= 1 && style <= kStyleCaptions.size()) {
        item(kStyleCaptions[style - 1])->setChecked(true);
    }
}

}  // namespace rotafor
