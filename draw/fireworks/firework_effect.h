#pragma once

#include <cstdint>
#include <functional>

#include <QPointer>
#include <QWidget>

#include "draw/fireworks/show.h"

namespace rotafor::draw {
class MillisecondClock;
}

namespace rotafor::fireworks {

class FireworkWidget;
class SurroundWindow;

// The win fireworks: a layer over the whole stage that paints the sparks over
// the stage as it is at every moment, and where the stage does not cover the
// screen (a framed window), a window around it that carries the show on to the
// screen's edges. Mouse clicks go through it to the stage, it never takes the
// keyboard, Esc ends it, and it may be deleted at any moment. The show fades
// out in time to be dark when its length is over.
class FireworkEffect : public QWidget {
    Q_OBJECT

public:
    // An integer from low to high inclusive.
    using RandomNumber = std::function<int(int low, int high)>;

    // Picks one of the three shows at random, seeded from the tick count.
    explicit FireworkEffect(QWidget* stage);
    // Picks the show by random(4, 6): 4, 5 and 6 select show 1, 2 and 3.
    FireworkEffect(QWidget* stage, const RandomNumber& random);
    // The show's time comes from `clock` (the monotonic clock when none is given).
    FireworkEffect(QWidget* stage, Show show, std::uint32_t seed,
                   draw::MillisecondClock* clock = nullptr);
    ~FireworkEffect() override;

    Show fireworkShow() const;
    FireworkWidget* fireworks() const { return fireworks_; }
    // Null while the stage covers its whole screen.
    SurroundWindow* surround() const;

    // How long the show is seen, from its showing to its removal.
    static constexpr int kLengthMilliseconds = 3500;

    static Show showForNumber(int number);
    static RandomNumber tickSeededRandom();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void coverStage();

    QPointer<QWidget> stage_;
    FireworkWidget* fireworks_;
    QPointer<SurroundWindow> surround_;
};

}  // namespace rotafor::fireworks
