#pragma once

#include <QObject>

class QMenu;
class QScreen;

namespace rotafor {
class StageWindow;

// "显示屏": with more than one screen, lists them (name and size) and moves the stage to the
// one chosen, which is stored for the next start.
class ScreenMenu : public QObject {
    Q_OBJECT

public:
    explicit ScreenMenu(StageWindow& stage);

    // Fills the sub-menu with the screens there are now.
    void refresh();
    void choose(QScreen* screen);

private:
    void updateVisibility();
    void reapplySizeMode();

    StageWindow& m_stage;
    QMenu* m_menu;
};

}  // namespace rotafor
