/*
 * Lays a mouse- and focus-transparent child over the stage. Its FireworkWidget plays a show laid
 * out for the stage's whole screen and shows the part that lies under the stage. On showing, and
 * whenever the stage moves or resizes, coverStage refits the layer. If the stage leaves part of
 * the screen bare, coverStage also makes or remakes a SurroundWindow for the rest, and hiding
 * deletes that window.
 */
#include "draw/fireworks/firework_effect.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include <QEvent>
#include <QKeySequence>
#include <QRandomGenerator>
#include <QScreen>
#include <QShortcut>

#include "draw/fireworks/firework_widget.h"
#include "draw/fireworks/surround_window.h"

namespace rotafor::fireworks {

FireworkEffect::FireworkEffect(QWidget* stage) : FireworkEffect(stage, tickSeededRandom()) {}

// The sparks need no say from the program's random service: it is asked for
// the show only.
FireworkEffect::FireworkEffect(QWidget* stage, const RandomNumber& random)
    : FireworkEffect(stage, showForNumber(random(4, 6)), QRandomGenerator::global()->generate()) {}

FireworkEffect::FireworkEffect(QWidget* stage, Show show, std::uint32_t seed,
                               draw::MillisecondClock* clock)
    : QWidget(stage), stage_(stage), fireworks_(new FireworkWidget(show, seed, this, clock)) {
    // The widget takes seconds, so 3500 ms becomes 3.5.
    fireworks_->setLength(kLengthMilliseconds / 1000.0);
    // Clicks on "停止" and the menu go on working under the show, and the
    // stage keeps the keyboard: Esc reaches the show through an
    // application-wide shortcut.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    fireworks_->setAttribute(Qt::WA_TransparentForMouseEvents);
    fireworks_->setFocusPolicy(Qt::NoFocus);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close,
                  Qt::ApplicationShortcut);
    // This lets eventFilter see the stage's moves and resizes.
    stage->installEventFilter(this);
    // Before the layer is shown, this only fits the geometry; the surround waits until the layer
    // is visible.
    coverStage();
}

FireworkEffect::~FireworkEffect() = default;

Show FireworkEffect::fireworkShow() const {
    return fireworks_->fireworkShow();
}

SurroundWindow* FireworkEffect::surround() const {
    return surround_;
}

// Clamping comes first, so 2 gives show 1 and 9 gives show 3, while 5 gives 5 - 3 = 2.
Show FireworkEffect::showForNumber(int number) {
    return static_cast<Show>(std::clamp(number, 4, 6) - 3);
}

FireworkEffect::RandomNumber FireworkEffect::tickSeededRandom() {
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    // The engine is shared so that every copy of the returned function draws from one engine.
    auto engine = std::make_shared<std::mt19937>(static_cast<std::uint32_t>(ticks));
    return [engine](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(*engine);
    };
}

void FireworkEffect::coverStage() {
    if (stage_ == nullptr) {
        return;
    }
    // The layer is a child of the stage, so the stage's own rectangle covers it exactly.
    setGeometry(stage_->rect());
    fireworks_->setGeometry(rect());
    QScreen* screen = stage_->screen();
    const QRect screenArea = screen->geometry();
    fireworks_->setShowArea(screenArea);
    raise();
    if (!isVisible()) {
        return;
    }
    const QRect stageArea(stage_->mapToGlobal(QPoint(0, 0)), stage_->size());
    const bool stageCoversScreen = stageArea.contains(screenArea);
    // A surround made for an older stage position covers the wrong area, so it is dropped. The
    // QPointer then reads null, and the next check makes a new one.
    if (stageCoversScreen ||
        (surround_ != nullptr && surround_->coveredArea() != QRegion(screenArea) - stageArea)) {
        delete surround_.data();
    }
    if (!stageCoversScreen && surround_ == nullptr) {
        surround_ = new SurroundWindow(fireworks_, screenArea, stageArea, this);
        surround_->show();
    }
}

bool FireworkEffect::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stage_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        coverStage();
    }
    // Events are only watched, never consumed.
    return QWidget::eventFilter(watched, event);
}

void FireworkEffect::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    coverStage();
}

void FireworkEffect::hideEvent(QHideEvent* event) {
    // A window of its own does not hide with the layer.
    delete surround_.data();
    QWidget::hideEvent(event);
}

}  // namespace rotafor::fireworks
