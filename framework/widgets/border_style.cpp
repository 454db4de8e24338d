/*
 * Gives each numbered border style its width and its drawing, using Qt's panel helpers. The
 * picture box insets its picture area by the width, so the picture never covers the border.
 */
#include "framework/widgets/border_style.h"

#include <qdrawutil.h>

#include <QPainter>

namespace rotafor {

int borderWidth(int style) {
    switch (style) {
        case 1:
        case 2:
            // A Windows panel is two pixels wide.
            return 2;
        case 3:
        case 5:
            return 1;
        case 4:
            return 4;
        default:
            return 0;
    }
}

void drawBorder(QPainter& painter, const QRect& rect, const QPalette& palette, int style) {
    switch (style) {
        case 1:
            qDrawWinPanel(&painter, rect, palette, true);
            break;
        case 2:
            qDrawWinPanel(&painter, rect, palette, false);
            break;
        case 3:
            qDrawShadePanel(&painter, rect, palette, true, 1);
            break;
        case 4:
            qDrawWinPanel(&painter, rect, palette, false);
            // The inner panel is inset by the outer panel's 2 pixels, so the two together fill the
            // 4 that borderWidth reserves.
            qDrawWinPanel(&painter, rect.adjusted(2, 2, -2, -2), palette, true);
            break;
        case 5:
            qDrawPlainRect(&painter, rect, Qt::black, 1);
            break;
        default:
            break;
    }
}

}  // namespace rotafor
