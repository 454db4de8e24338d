#pragma once

#include <QSize>
#include <QString>

class QScreen;

namespace rotafor::services {

// The screen the stage fills: the one last named by setStageScreenName while it is there,
// else the primary screen. Null without any screen.
QScreen* stageScreen();
// Names the stage's screen (QScreen::name()); empty means the primary screen.
void setStageScreenName(const QString& name);

// Size in pixels of the stage screen's full area; empty without a screen.
QSize screenSize();

}  // namespace rotafor::services
