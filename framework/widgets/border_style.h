#pragma once

#include <QPalette>
#include <QRect>

class QPainter;

namespace rotafor {

// Border styles of a picture box: 0 none, 1 sunken, 2 raised (a dialog-frame edge),
// 3 thin sunken, 4 picture frame (raised outside, sunken inside), 5 single line.
// Unknown values draw no border.
int borderWidth(int style);

// Draws the border of the given style along the inside of rect.
void drawBorder(QPainter& painter, const QRect& rect, const QPalette& palette, int style);

}  // namespace rotafor
