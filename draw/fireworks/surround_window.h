#pragma once

#include <utility>
#include <vector>

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include "draw/fireworks/glow_sprites.h"

namespace rotafor::fireworks {

class FireworkWidget;

// Carries a firework show onto the parts of the screen around the stage when
// the stage does not cover it all. It has a hole where the stage is, so the
// stage stays in view as it is; it never takes a mouse click or the keyboard,
// and it stays above the stage.
class SurroundWindow : public QWidget {
    Q_OBJECT

public:
    // The show is laid out for `screenArea`; `stageArea` (in screen
    // coordinates) is left open.
    SurroundWindow(FireworkWidget* fireworks, const QRect& screenArea, const QRect& stageArea,
                   QWidget* parent);

    // Where the window shows anything: the screen area less the stage.
    QRegion coveredArea() const { return covered_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followShow();

    QPointer<FireworkWidget> fireworks_;
    QRect screenArea_;
    QRegion covered_;
    // What the screen showed around the stage, where windows cannot be see-through.
    std::vector<std::pair<QRect, QPixmap>> background_;
    GlowSprites sprites_;
    QRegion paintedCells_;
};

}  // namespace rotafor::fireworks
