/*
 * Keeps the chosen stage screen name in a function-local static and resolves it on each call
 * against QGuiApplication::screens(), falling back to the primary screen.
 */
#include "framework/services/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace rotafor::services {
namespace {

QString& chosenName() {
    static QString name;
    return name;
}

}  // namespace

QScreen* stageScreen() {
    const QString& name = chosenName();
    if (!name.isEmpty()) {
        for (QScreen* screen : QGuiApplication::screens()) {
            // The first screen with that name wins.
            if (screen->name() == name) {
                return screen;
            }
        }
    }
    return QGuiApplication::primaryScreen();
}

void setStageScreenName(const QString& name) {
    chosenName() = name;
}

QSize screenSize() {
    const QScreen* screen = stageScreen();
    // A null screen gives an empty QSize.
    return screen != nullptr ? screen->geometry().size() : QSize();
}

}  // namespace rotafor::services
