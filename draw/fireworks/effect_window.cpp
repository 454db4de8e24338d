#include "draw/fireworks/effect_window.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include <QGuiApplication>
#include <QKeySequence>
#include <QRandomGenerator>
#include <QScreen>
#include <QShortcut>

#include "draw/fireworks/firework_widget.h"
#include "draw/fireworks/stage_backdrop.h"
#include "draw/fireworks/window_compositing.h"

namespace rotafor::fireworks {

namespace {

// How often the stage picture under an opaque window is brought up to date.
constexpr int kBackdropRefreshMilliseconds = 250;

QScreen* screenOf(const QWidget* stage) {
    return stage != nullptr ? stage->screen() : QGuiApplication::primaryScreen();
}

}  // namespace

EffectWindow::EffectWindow(QWidget* stage) : EffectWindow(stage, tickSeededRandom()) {}

// The sparks need no say from the program's random service: it is asked for
// the show only.
EffectWindow::EffectWindow(QWidget* stage, const RandomNumber& random)
    : EffectWindow(stage, showForNumber(random(4, 6)), QRandomGenerator::global()->generate()) {}

EffectWindow::EffectWindow(QWidget* stage, Show show, std::uint32_t seed)
    : QWidget(stage, Qt::Window | Qt::FramelessWindowHint),
      fireworks_(new FireworkWidget(show, seed, this)) {
    // The stage keeps the keyboard: its keys go on working during the show,
    // and Esc reaches this window through an application-wide shortcut.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QScreen* screen = screenOf(stage);
    if (translucentWindowsShowThrough()) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        backdrop_ = std::make_unique<StageBackdrop>(stage, screen);
        refreshBackdrop();
        backdropTimer_.setInterval(kBackdropRefreshMilliseconds);
        connect(&backdropTimer_, &QTimer::timeout, this, &EffectWindow::refreshBackdrop);
    }
    // Without a window manager a window only covers the screen if told
    // exactly where to go.
    if (screen != nullptr) {
        setGeometry(screen->geometry());
    }
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close,
                  Qt::ApplicationShortcut);
}

EffectWindow::~EffectWindow() = default;

Show EffectWindow::fireworkShow() const {
    return fireworks_->fireworkShow();
}

Show EffectWindow::showForNumber(int number) {
    return static_cast<Show>(std::clamp(number, 4, 6) - 3);
}

EffectWindow::RandomNumber EffectWindow::tickSeededRandom() {
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    auto engine = std::make_shared<std::mt19937>(static_cast<std::uint32_t>(ticks));
    return [engine](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(*engine);
    };
}

void EffectWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fireworks_->setGeometry(rect());
}

void EffectWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (backdrop_ != nullptr) {
        backdropTimer_.start();
    }
}

void EffectWindow::hideEvent(QHideEvent* event) {
    backdropTimer_.stop();
    QWidget::hideEvent(event);
}

void EffectWindow::refreshBackdrop() {
    fireworks_->setBackdrop(backdrop_->compose());
}

}  // namespace rotafor::fireworks
