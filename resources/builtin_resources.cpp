/*
 * Builds the resource-system paths of the built-in pictures and win sound. A numbered path comes
 * back empty when its number lies outside the header's range.
 */
#include "resources/builtin_resources.h"

namespace rotafor::resources {

QString wheelStylePath(int style) {
    // A style outside 1 to kWheelStyleCount gives an empty string rather than a path to a missing
    // picture.
    if (style < 1 || style > kWheelStyleCount) {
        return {};
    }
    return QStringLiteral(":/wheel/zp%1.jpg").arg(style);
}

QString designPrizePicturePath(int slot) {
    if (slot < kFirstDesignPrizeSlot || slot > kLastDesignPrizeSlot) {
        return {};
    }
    return QStringLiteral(":/prizes/%1.jpg").arg(slot);
}

QString panelIconPath() {
    return QStringLiteral(":/icons/panel.jpg");
}

QString winSoundPath() {
    return QStringLiteral(":/sound/win.wav");
}

QUrl winSoundUrl() {
    return QUrl(QStringLiteral("qrc:/sound/win.wav"));
}

}  // namespace rotafor::resources
