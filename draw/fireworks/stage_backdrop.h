#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QScreen;

namespace rotafor::fireworks {

// A stand-in for the view through an effect window that cannot be
// see-through: the screen as it looked when the window appeared, with the
// stage painted afresh on top so that a winner landing later still shows.
class StageBackdrop {
public:
    // Takes the picture of the screen now, before the effect window covers it.
    StageBackdrop(QWidget* stage, QScreen* screen);

    // The screen picture with the stage as it looks now.
    QPixmap compose() const;

private:
    QPointer<QWidget> stage_;
    QRect screenGeometry_;
    QPixmap screenShot_;
};

}  // namespace rotafor::fireworks
