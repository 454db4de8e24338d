#pragma once

#include <QSize>

namespace rotafor::services {

// Size in pixels of the primary screen's full area; empty without a screen.
QSize screenSize();

}  // namespace rotafor::services
