/*
 * Moves the wheel's layout between its widgets and the geometry code: readWheelLayout takes sizes,
 * places and font sizes from the widgets, the geometry functions change that copy, and
 * applyWheelLayout writes it back. enlargeWheel and resetWheel are built on that round trip.
 * roundWheel clips the container to a round outline sized from it, so resetWheel rounds again
 * after changing the size.
 */
#include "draw/wheel_view.h"

#include <algorithm>

#include <QPainterPath>
#include <QRegion>

#include "framework/files/files.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "resources/builtin_resources.h"

namespace rotafor {
namespace {

draw::Rect rectOf(const QWidget* widget) {
    const QRect g = widget->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void setRect(QWidget* widget, const draw::Rect& r) {
    widget->setGeometry(r.left, r.top, r.width, r.height);
}

void setPointSize(QWidget* widget, int points) {
    QFont font = widget->font();
    // Qt ignores a point size of 0 or less, so a layout value below 1 still sets the smallest
    // size.
    font.setPointSize(qMax(1, points));
    widget->setFont(font);
}

}  // namespace

draw::WheelLayout readWheelLayout(const WheelWidgets& wheel) {
    draw::WheelLayout layout;
    layout.container = {wheel.container->width(), wheel.container->height()};
    layout.background = {wheel.background->width(), wheel.background->height()};
    layout.startLabel = rectOf(wheel.startLabel);
    layout.stopLabel = rectOf(wheel.stopLabel);
    layout.startFontSize = wheel.startLabel->font().pointSize();
    layout.stopFontSize = wheel.stopLabel->font().pointSize();
    for (size_t i = 0; i < wheel.prizeSlots.size(); ++i) {
        layout.prizeSlots[i] = rectOf(wheel.prizeSlots[i]);
    }
    return layout;
}

void applyWheelLayout(const WheelWidgets& wheel, const draw::WheelLayout& layout) {
    wheel.container->resize(layout.container.width, layout.container.height);
    wheel.background->resize(layout.background.width, layout.background.height);
    setRect(wheel.startLabel, layout.startLabel);
    setRect(wheel.stopLabel, layout.stopLabel);
    setPointSize(wheel.startLabel, layout.startFontSize);
    setPointSize(wheel.stopLabel, layout.stopFontSize);
    for (size_t i = 0; i < wheel.prizeSlots.size(); ++i) {
        setRect(wheel.prizeSlots[i], layout.prizeSlots[i]);
    }
}

bool enlargeWheel(const WheelWidgets& wheel) {
    return enlargeWheel(wheel, 1) == 1;
}

int enlargeWheel(const WheelWidgets& wheel, std::int64_t count) {
    draw::WheelLayout layout = readWheelLayout(wheel);
    const int taken = draw::applySizeSteps(layout, count);
    // Nothing is written back when the bound refused the first step, so the widgets stay exactly
    // as they were.
    if (taken > 0) {
        applyWheelLayout(wheel, layout);
    }
    return taken;
}

void roundWheel(const WheelWidgets& wheel, int corner) {
    // A corner as large as the wheel keeps it round at every size step; the designed 1000
    // cut the corners of a wheel larger than that.
    corner = std::max({corner, wheel.container->width(), wheel.container->height()});
    const draw::RoundRegion outline =
        draw::wheelRounding(wheel.container->width(), wheel.container->height(), corner);
    // right and bottom are one past the size, so this box is exactly the container's width by
    // height.
    const QRect box(0, 0, outline.right - 1, outline.bottom - 1);
    // The picture paints the outline with an antialiased edge; the mask, a pixel wider all
    // round, only keeps the mouse and the square corners out, so its steps never show.
    QPainterPath smooth;
    if (outline.isEllipse()) {
        smooth.addEllipse(QRectF(box));
        wheel.background->setOutline(smooth);
        wheel.container->setMask(QRegion(box.adjusted(-1, -1, 1, 1), QRegion::Ellipse));
        return;
    }
    // Corners smaller than the box: the rectangle less what lies outside the corner ellipses.
    const int w = outline.cornerWidth;
    const int h = outline.cornerHeight;
    smooth.addRoundedRect(QRectF(box), w / 2.0, h / 2.0);
    wheel.background->setOutline(smooth);
    // Two bands, one full height and one full width, each inset by half a corner, plus four corner
    // ellipses; for a 400 by 400 box with 100-pixel corners the bands span 50 .. 349 and the
    // lower-right ellipse fills 300 .. 399 both ways.
    QRegion region(box.adjusted(w / 2, 0, -w / 2, 0));
    region += QRegion(box.adjusted(0, h / 2, 0, -h / 2));
    region += QRegion(QRect(box.topLeft(), QSize(w, h)), QRegion::Ellipse);
    region += QRegion(QRect(QPoint(box.right() - w + 1, box.top()), QSize(w, h)), QRegion::Ellipse);
    region +=
        QRegion(QRect(QPoint(box.left(), box.bottom() - h + 1), QSize(w, h)), QRegion::Ellipse);
    region += QRegion(QRect(QPoint(box.right() - w + 1, box.bottom() - h + 1), QSize(w, h)),
                      QRegion::Ellipse);
    wheel.container->setMask(region);
}

void resetWheel(const WheelWidgets& wheel, std::int64_t steps) {
    draw::WheelLayout layout = draw::resetWheelLayout();
    // Starts from the reset layout, not from the widgets, so the result depends only on steps,
    // which stop at the bound as they do in enlargeWheel.
    draw::applySizeSteps(layout, steps);
    applyWheelLayout(wheel, layout);
    roundWheel(wheel);
}

QByteArray wheelStylePicture(int style) {
    return services::readFile(resources::wheelStylePath(style));
}

// Names the same file that wheelStylePicture reads, for callers that take a source instead of
// bytes.
PictureSource wheelStyleSource(int style) {
    return PictureSource::file(resources::wheelStylePath(style));
}

}  // namespace rotafor
