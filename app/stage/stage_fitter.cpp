#include "app/stage/stage_fitter.h"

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

QRect toQRect(const draw::Rect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

}  // namespace

void fitStageToScreen(StageWindow& stage) {
    const StageComponents& c = stage.components();
    const draw::StageFit fit = draw::fitStage({{stage.width(), stage.height()},
                                               c.mainTitle->height(),
                                               c.subtitle->height(),
                                               {c.winner->width(), c.winner->height()}});

    resetWheel(stage.wheel(), fit.sizeSteps);
    c.panel.wheelSize->setText(QString::number(fit.sizeSteps));
    c.wheel->move(fit.wheel.left, fit.wheel.top);
    c.mainTitle->setGeometry(toQRect(fit.mainTitle));
    c.subtitle->setGeometry(toQRect(fit.subtitle));
    stage.setWinnerSize(QSize(fit.winner.width, fit.winner.height));
    c.winner->move(fit.winner.left, fit.winner.top);
    c.panel.winnerWidth->setText(QString::number(c.winner->width()));
    c.panel.winnerHeight->setText(QString::number(c.winner->height()));
    c.mainTitle->raise();
    c.subtitle->raise();

    namespace keys = settings::keys;
    const settings::SettingsStore& store = stage.settings();
    // One write: the next start shows this whole layout or, when it fails, the one before.
    const std::pair<const settings::Key&, int> values[] = {
        {keys::kSizeSteps, fit.sizeSteps},         {keys::kWheelLeft, fit.wheel.left},
        {keys::kWheelTop, fit.wheel.top},          {keys::kMainTitleLeft, fit.mainTitle.left},
        {keys::kMainTitleTop, fit.mainTitle.top},  {keys::kSubtitleLeft, fit.subtitle.left},
        {keys::kSubtitleTop, fit.subtitle.top},    {keys::kWinnerLeft, fit.winner.left},
        {keys::kWinnerTop, fit.winner.top},        {keys::kWinnerWidth, c.winner->width()},
        {keys::kWinnerHeight, c.winner->height()},
    };
    std::vector<settings::KeyValue> items;
    for (const auto& [key, value] : values) {
        items.push_back({key, std::to_string(value)});
    }
    reportSettingsNotSaved(store.writeTogether(items), store.settingsPath());
}

}  // namespace rotafor
