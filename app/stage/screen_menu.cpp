#include "app/stage/screen_menu.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "app/stage/stage_fitter.h"
#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "framework/dialogs/notices.h"
#include "framework/dialogs/write_failure.h"
#include "framework/screen/screen.h"

namespace rotafor {

ScreenMenu::ScreenMenu(StageWindow& stage)
    : QObject(&stage), m_stage(stage), m_menu(stage.menu().item(QStringLiteral("显示屏"))->menu()) {
    connect(m_menu, &QMenu::aboutToShow, this, &ScreenMenu::refresh);
    // A projector set to mirror the laptop only changes its geometry: ask each time.
    connect(stage.menu().menu(), &QMenu::aboutToShow, this, &ScreenMenu::updateVisibility);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScreenMenu::updateVisibility);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen* gone) {
        updateVisibility();
        // Qt has moved the stage somewhere; put it back on a whole screen.
        if (gone == m_stage.screen() || gone == services::stageScreen()) {
            QMetaObject::invokeMethod(this, &ScreenMenu::comeBackToTheMainScreen,
                                      Qt::QueuedConnection);
        }
    });
    updateVisibility();
    refresh();
}

void ScreenMenu::updateVisibility() {
    m_menu->menuAction()->setVisible(services::distinctScreens().size() > 1);
    if (m_menu->isVisible()) {
        refresh();
    }
}

void ScreenMenu::refresh() {
    m_menu->clear();
    const QScreen* current = services::stageScreen();
    const QList<QScreen*> screens = services::distinctScreens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        QScreen* screen = screens[i];
        const QString key = services::screenKey(screen);
        QAction* action = m_menu->addAction(screenCaption(screen, i + 1));
        action->setObjectName(key);
        action->setCheckable(true);
        action->setChecked(screen == current);
        // By its name: the screen may go while the menu is open.
        connect(action, &QAction::triggered, this, [this, key] { chooseKey(key); });
    }
}

void ScreenMenu::chooseKey(const QString& key) {
    QStringList names;
    for (const QScreen* screen : QGuiApplication::screens()) {
        names << screen->name();
    }
    const qsizetype index = services::screenIndexOfKey(names, key);
    if (index >= 0) {
        choose(QGuiApplication::screens().at(index));
    }
}

QString ScreenMenu::screenCaption(const QScreen* screen, qsizetype number) {
    const QSize size = screen->geometry().size();
    const QString main =
        screen == QGuiApplication::primaryScreen() ? QStringLiteral("主屏，") : QString();
    return QStringLiteral("屏幕 %1（%2%3×%4）")
        .arg(number)
        .arg(main)
        .arg(size.width())
        .arg(size.height());
}

void ScreenMenu::choose(QScreen* screen) {
    const settings::SettingsStore& store = m_stage.settings();
    const QString key = services::screenKey(screen);
    reportSettingsNotSaved(store.write(settings::keys::kScreen, key.toStdString()),
                           store.settingsPath());
    services::setStageScreenName(key);
    const QSize before = m_stage.size();
    reapplySizeMode();
    // A layout made for another size would be cut or lost in a corner there.
    if (m_stage.size() != before) {
        fitStageToScreen(m_stage);
    }
}

void ScreenMenu::comeBackToTheMainScreen() {
    // Until the operator chooses again: a projector plugged back in does not take the stage
    // unasked, and the menus and the control window follow where the stage really is.
    services::setStageScreenName(QString());
    const QSize before = m_stage.size();
    reapplySizeMode();
    if (m_stage.size() != before) {
        fitStageToScreen(m_stage);
    }
    // Never a box in the middle of a draw: it would take the remote's stop.
    services::postNotice(
        QStringLiteral("抽奖界面所在的显示屏已断开，抽奖界面已回到主屏。\r\n"
                       "重新接好后，可在右键菜单“显示屏”中再选择它。"));
}

void ScreenMenu::reapplySizeMode() {
    if (m_stage.menu().item(QStringLiteral("窗口"))->isChecked()) {
        m_stage.applyWindowMode();
    } else {
        m_stage.applyFullScreenMode();
    }
}

}  // namespace rotafor
