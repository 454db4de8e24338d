#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QScreen;

namespace rotafor::services {

// What tells a screen from the others: its name (QScreen::name()), followed by "#N" when N-1
// screens listed before it share that name. Xvfb with several X screens calls each of them
// "screen"; the order of the list stays the same from one start to the next on one display.
QString screenKey(const QScreen* screen);
// The same over the names of the screens in their order.
QString screenKey(const QStringList& names, qsizetype index);
// The index of the screen a key stands for: the one with that key, else the first one with
// that plain name; -1 when there is none.
qsizetype screenIndexOfKey(const QStringList& names, const QString& key);

// What tells whether two screens show the same pixels: the area of the desktop each shows,
// and which desktop (the screens of one X screen share one; separate X screens each start at
// 0,0 of their own).
struct ScreenArea {
    QRect geometry;
    int desktop = 0;
    bool primary = false;
};
// The indexes of the screens that show something of their own, in list order: a screen that
// shows the same area of the same desktop as another (a projector mirroring the laptop) is
// left out, the primary screen being kept over its twin, else the first listed.
QList<qsizetype> distinctScreenIndexes(const QList<ScreenArea>& screens);
// The screens the stage can be put on: QGuiApplication::screens() less the mirrors.
QList<QScreen*> distinctScreens();

// The screen the stage fills: the one last named by setStageScreenName while it is there
// (the screen it mirrors when it mirrors another), else the primary screen. Null without any
// screen.
QScreen* stageScreen();
// Names the stage's screen by its screenKey; empty means the primary screen.
void setStageScreenName(const QString& key);

// The operator's screen: the main (primary) one. Every window, dialog and menu opens there,
// whatever screen the stage fills. Null without any screen.
QScreen* operatorScreen();
// True when the stage fills another screen than the operator's (a projector).
bool stageAwayFromOperator();

// Size in pixels of the stage screen's full area; empty without a screen.
QSize screenSize();

}  // namespace rotafor::services
