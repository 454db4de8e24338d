#include "framework/screen/screen.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>

namespace rotafor::services {
namespace {

QString& chosenKey() {
    static QString key;
    return key;
}

QStringList screenNames() {
    QStringList names;
    for (const QScreen* screen : QGuiApplication::screens()) {
        names << screen->name();
    }
    return names;
}

}  // namespace

QString screenKey(const QStringList& names, qsizetype index) {
    const QString& name = names.at(index);
    if (names.count(name) < 2) {
        return name;
    }
    const auto before = std::count(names.begin(), names.begin() + index, name);
    return QStringLiteral("%1#%2").arg(name).arg(before + 1);
}

qsizetype screenIndexOfKey(const QStringList& names, const QString& key) {
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (screenKey(names, i) == key) {
            return i;
        }
    }
    return names.indexOf(key);
}

QString screenKey(const QScreen* screen) {
    return screenKey(screenNames(), QGuiApplication::screens().indexOf(screen));
}

QScreen* stageScreen() {
    const QString& key = chosenKey();
    if (!key.isEmpty()) {
        const qsizetype index = screenIndexOfKey(screenNames(), key);
        if (index >= 0) {
            return QGuiApplication::screens().at(index);
        }
    }
    return QGuiApplication::primaryScreen();
}

void setStageScreenName(const QString& key) {
    chosenKey() = key;
}

QScreen* operatorScreen() {
    return QGuiApplication::primaryScreen();
}

bool stageAwayFromOperator() {
    return stageScreen() != operatorScreen();
}

QSize screenSize() {
    const QScreen* screen = stageScreen();
    return screen != nullptr ? screen->geometry().size() : QSize();
}

}  // namespace rotafor::services
