/*
 * Lays the stage out for its current size. The stage size, the title heights and the winner size
 * go to draw::fitStage. Its result is applied to the wheel, the titles, the winner box and the
 * panel fields. The same numbers are then stored through one writeTogether call. fitStageToScreen
 * reports a failed write to the operator, layOutForScreen only returns it, and noLayoutStored
 * tells whether any of these keys holds a value.
 */
#include "app/stage/stage_fitter.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <QLineEdit>

#include "app/stage/stage_window.h"
#include "draw/stage_fit.h"
#include "framework/dialogs/write_failure.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"

namespace rotafor {
namespace {

// draw::Rect holds left, top, width and height, the same order QRect's constructor takes.
QRect toQRect(const draw::Rect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

namespace keys = settings::keys;

// Everything the fit stores, in one write.
constexpr const settings::Key* kLayoutKeys[] = {
    &keys::kSizeSteps,    &keys::kWheelLeft,    &keys::kWheelTop,     &keys::kMainTitleLeft,
    &keys::kMainTitleTop, &keys::kSubtitleLeft, &keys::kSubtitleTop,  &keys::kWinnerLeft,
    &keys::kWinnerTop,    &keys::kWinnerWidth,  &keys::kWinnerHeight,
};

}  // namespace

void fitStageToScreen(StageWindow& stage) {
    reportSettingsNotSaved(layOutForScreen(stage), stage.settings().settingsPath());
}

std::error_code layOutForScreen(StageWindow& stage) {
    const StageComponents& c = stage.components();
    // Input: the stage's size, the heights the two titles have now and the winner box's current
    // size.
    const draw::StageFit fit = draw::fitStage({{stage.width(), stage.height()},
                                               c.mainTitle->height(),
                                               c.subtitle->height(),
                                               {c.winner->width(), c.winner->height()}});

    // Resizes the wheel to the fitted number of size steps and shows that number in the panel's
    // wheel-size field.
    resetWheel(stage.wheel(), fit.sizeSteps);
    c.panel.setText(PanelText::WheelSize, QString::number(fit.sizeSteps));
    c.wheel->move(fit.wheel.left, fit.wheel.top);
    c.mainTitle->setGeometry(toQRect(fit.mainTitle));
    c.subtitle->setGeometry(toQRect(fit.subtitle));
    // setWinnerSize bounds the size by the screen. The panel and the store therefore take the
    // box's real size, not fit.winner's: a fitted width of 2000 on a 1920-wide screen is shown and
    // stored as 1920.
    stage.setWinnerSize(QSize(fit.winner.width, fit.winner.height));
    c.winner->move(fit.winner.left, fit.winner.top);
    c.panel.setText(PanelText::WinnerWidth, QString::number(c.winner->width()));
    c.panel.setText(PanelText::WinnerHeight, QString::number(c.winner->height()));
    // The moves can leave the wheel or winner box over a title; raising both keeps the titles in
    // front.
    c.mainTitle->raise();
    c.subtitle->raise();

    const settings::SettingsStore& store = stage.settings();
    // One write: the next start shows this whole layout or, when it fails, the one before.
    const int values[] = {
        fit.sizeSteps,     fit.wheel.left,    fit.wheel.top,      fit.mainTitle.left,
        fit.mainTitle.top, fit.subtitle.left, fit.subtitle.top,   fit.winner.left,
        fit.winner.top,    c.winner->width(), c.winner->height(),
    };
    // Values and keys pair by index; a key without its value, or the reverse, stops the build
    // here.
    static_assert(std::size(values) == std::size(kLayoutKeys));
    std::vector<settings::KeyValue> items;
    for (size_t i = 0; i < std::size(values); ++i) {
        items.push_back({*kLayoutKeys[i], std::to_string(values[i])});
    }
    return store.writeTogether(items);
}

// An empty read counts as unset, so a first start means all eleven keys read empty.
bool noLayoutStored(const settings::SettingsStore& store) {
    return std::ranges::all_of(
        kLayoutKeys, [&store](const settings::Key* key) { return store.read(*key).empty(); });
}

}  // namespace rotafor
