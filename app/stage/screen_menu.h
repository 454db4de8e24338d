#pragma once

#include <QObject>
#include <QString>

class QMenu;
class QScreen;

namespace rotafor {
class StageWindow;

// "显示屏": with more than one screen, lists them (number, main screen mark and size) and moves the
// stage to the one chosen, which is stored for the next start.
class ScreenMenu : public QObject {
    Q_OBJECT

public:
    explicit ScreenMenu(StageWindow& stage);

    // Fills the sub-menu with the screens there are now, less those that mirror another.
    void refresh();
    void choose(QScreen* screen);
    // The screen of that screenKey; nothing when it has gone meanwhile.
    void chooseKey(const QString& key);
    // "屏幕 2（1280×720）", with "主屏，" before the size of the primary screen; number from 1.
    static QString screenCaption(const QScreen* screen, qsizetype number);

    // The stage's screen went away: the stage fills the main screen until the operator
    // chooses again, and is told so, after the show when a draw is under way.
    void comeBackToTheMainScreen();

private:
    void updateVisibility();
    void reapplySizeMode();

    StageWindow& m_stage;
    QMenu* m_menu;
};

}  // namespace rotafor
