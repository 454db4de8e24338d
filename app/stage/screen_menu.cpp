#include "app/stage/screen_menu.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "framework/dialogs/write_failure.h"
#include "framework/screen/screen.h"

namespace rotafor {

ScreenMenu::ScreenMenu(StageWindow& stage)
    : QObject(&stage), m_stage(stage), m_menu(stage.menu().item(QStringLiteral("显示屏"))->menu()) {
    connect(m_menu, &QMenu::aboutToShow, this, &ScreenMenu::refresh);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScreenMenu::updateVisibility);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen* gone) {
        updateVisibility();
        // Qt has moved the stage somewhere; put it back on a whole screen.
        if (gone == m_stage.screen() || gone == services::stageScreen()) {
            QMetaObject::invokeMethod(this, &ScreenMenu::reapplySizeMode, Qt::QueuedConnection);
        }
    });
    updateVisibility();
    refresh();
}

void ScreenMenu::updateVisibility() {
    m_menu->menuAction()->setVisible(QGuiApplication::screens().size() > 1);
}

void ScreenMenu::refresh() {
    m_menu->clear();
    const QScreen* current = services::stageScreen();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->geometry().size();
        const QString key = services::screenKey(screen);
        QAction* action = m_menu->addAction(
            QStringLiteral("%1（%2×%3）").arg(key).arg(size.width()).arg(size.height()));
        action->setObjectName(key);
        action->setCheckable(true);
        action->setChecked(screen == current);
        connect(action, &QAction::triggered, this, [this, screen] { choose(screen); });
    }
}

void ScreenMenu::choose(QScreen* screen) {
    const settings::SettingsStore& store = m_stage.settings();
    const QString key = services::screenKey(screen);
    reportSettingsNotSaved(store.write(settings::keys::kScreen, key.toStdString()),
                           store.settingsPath());
    services::setStageScreenName(key);
    reapplySizeMode();
}

void ScreenMenu::reapplySizeMode() {
    if (m_stage.menu().item(QStringLiteral("窗口"))->isChecked()) {
        m_stage.applyWindowMode();
    } else {
        m_stage.applyFullScreenMode();
    }
}

}  // namespace rotafor
