#include "framework/services/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace rotafor::services {

QSize screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : QSize();
}

}  // namespace rotafor::services
