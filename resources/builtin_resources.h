#pragma once

#include <QString>
#include <QUrl>

// Where the pictures and the sound built into Rotafor live in the resource system.
namespace rotafor::resources {

inline constexpr int kWheelStyleCount = 5;
inline constexpr int kFirstDesignPrizeSlot = 5;
inline constexpr int kLastDesignPrizeSlot = 8;

// ":/wheel/zp1.jpg" … ":/wheel/zp5.jpg" for styles 1 to 5; empty for any other number.
QString wheelStylePath(int style);

// ":/prizes/5.jpg" … ":/prizes/8.jpg", the design-time pictures of prize slots 5 to 8;
// empty for any other slot.
QString designPrizePicturePath(int slot);

// ":/icons/panel.jpg", the 16 × 16 icon of the other-settings panel.
QString panelIconPath();

// ":/sound/win.wav", the win sound (16-bit stereo PCM at 44.1 kHz, about 1.6 s).
QString winSoundPath();

// The win sound as a URL, the form Qt Multimedia accepts.
QUrl winSoundUrl();

}  // namespace rotafor::resources
