/*
 * Picks the screen the stage fills and gives each screen a key that stays the same across
 * restarts. screenKey names a screen, adding "#N" when names repeat, and screenIndexOfKey maps a
 * saved key back to an index. distinctScreenIndexes drops screens that show the same area of the
 * same desktop as another. stageScreen resolves the key kept by setStageScreenName against the
 * current list and, for a mirror, returns the twin that was kept. screenNames and screenAreas both
 * walk QGuiApplication::screens() in order, so their indexes line up with that list.
 */
#include "framework/screen/screen.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>

namespace rotafor::services {
namespace {

QString& chosenKey() {
    // Created on first use; empty means no screen was chosen.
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

bool sameArea(const ScreenArea& a, const ScreenArea& b) {
    return a.geometry == b.geometry && a.desktop == b.desktop;
}

// Each screen's area, its desktop numbered by the first screen of its virtual siblings.
QList<ScreenArea> screenAreas() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<ScreenArea> areas;
    for (const QScreen* screen : screens) {
        // Screens of one X screen share the lowest index among them: with A and B as siblings and
        // C alone, A and B get desktop 0 and C gets 2.
        qsizetype desktop = screens.indexOf(screen);
        for (const QScreen* sibling : screen->virtualSiblings()) {
            desktop = std::min(desktop, screens.indexOf(sibling));
        }
        areas.push_back({screen->geometry(), static_cast<int>(desktop),
                         screen == QGuiApplication::primaryScreen()});
    }
    return areas;
}

// The screen that stands for `index`: itself, or the kept twin it mirrors.
qsizetype keptTwin(const QList<ScreenArea>& areas, qsizetype index) {
    // Example: if screens 0 and 1 show the same area and 1 is primary, kept is [1], so index 0
    // gives 1.
    const QList<qsizetype> kept = distinctScreenIndexes(areas);
    for (qsizetype k : kept) {
        if (sameArea(areas[k], areas[index])) {
            return k;
        }
    }
    return index;
}

}  // namespace

QString screenKey(const QStringList& names, qsizetype index) {
    const QString& name = names.at(index);
    // A name used by a single screen is its own key, with no "#N".
    if (names.count(name) < 2) {
        return name;
    }
    // With names ["screen", "HDMI-1", "screen"], index 2 has one "screen" before it and gets
    // "screen#2"; index 0 gets "screen#1".
    const auto before = std::count(names.begin(), names.begin() + index, name);
    return QStringLiteral("%1#%2").arg(name).arg(before + 1);
}

qsizetype screenIndexOfKey(const QStringList& names, const QString& key) {
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (screenKey(names, i) == key) {
            return i;
        }
    }
    // A plain name saved while it was unique still finds the first screen with that name: with
    // ["screen", "screen"] no key equals "screen", so indexOf gives 0, or -1 when absent.
    return names.indexOf(key);
}

QList<qsizetype> distinctScreenIndexes(const QList<ScreenArea>& screens) {
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        bool mirror = false;
        for (qsizetype j = 0; j < screens.size() && !mirror; ++j) {
            // Screen j outranks i when j is primary, or when neither is primary and j comes first.
            // A primary screen is therefore never dropped for its twin.
            const bool keptOverThis = screens[j].primary || (!screens[i].primary && j < i);
            mirror = j != i && keptOverThis && sameArea(screens[i], screens[j]);
        }
        if (!mirror) {
            kept.push_back(i);
        }
    }
    return kept;
}

QList<QScreen*> distinctScreens() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QScreen*> distinct;
    for (qsizetype i : distinctScreenIndexes(screenAreas())) {
        distinct.push_back(screens[i]);
    }
    return distinct;
}

QString screenKey(const QScreen* screen) {
    return screenKey(screenNames(), QGuiApplication::screens().indexOf(screen));
}

QScreen* stageScreen() {
    const QString& key = chosenKey();
    if (!key.isEmpty()) {
        // The key is resolved on each call, so an unplugged screen falls back to the primary one
        // and is used again once it returns.
        const qsizetype index = screenIndexOfKey(screenNames(), key);
        if (index >= 0) {
            return QGuiApplication::screens().at(keptTwin(screenAreas(), index));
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
    // Pointer comparison: both null gives false.
    return stageScreen() != operatorScreen();
}

QSize screenSize() {
    const QScreen* screen = stageScreen();
    return screen != nullptr ? screen->geometry().size() : QSize();
}

}  // namespace rotafor::services
