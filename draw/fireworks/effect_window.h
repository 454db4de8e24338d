#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QTimer>
#include <QWidget>

#include "draw/fireworks/show.h"

namespace rotafor::fireworks {

class FireworkWidget;
class StageBackdrop;

// The borderless window that covers the whole screen with fireworks after a
// draw has stopped. It belongs to the stage (a window of its own, not modal),
// closes on Esc, and may be deleted at any moment.
class EffectWindow : public QWidget {
    Q_OBJECT

public:
    // An integer from low to high inclusive.
    using RandomNumber = std::function<int(int low, int high)>;

    // Picks one of the three shows at random, seeded from the tick count.
    explicit EffectWindow(QWidget* stage);
    // Picks the show by random(4, 6): 4, 5 and 6 select show 1, 2 and 3.
    EffectWindow(QWidget* stage, const RandomNumber& random);
    EffectWindow(QWidget* stage, Show show, std::uint32_t seed);
    ~EffectWindow() override;

    Show fireworkShow() const;
    FireworkWidget* fireworks() const { return fireworks_; }

    // False where the platform cannot show the stage through the window; the
    // window then paints a picture of the stage under the fireworks.
    bool isSeeThrough() const { return backdrop_ == nullptr; }

    static Show showForNumber(int number);
    static RandomNumber tickSeededRandom();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshBackdrop();

    FireworkWidget* fireworks_;
    std::unique_ptr<StageBackdrop> backdrop_;
    QTimer backdropTimer_;
};

}  // namespace rotafor::fireworks
