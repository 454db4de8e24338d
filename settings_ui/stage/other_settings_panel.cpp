#include "settings_ui/stage/other_settings_panel.h"

#include <algorithm>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "draw/draw_control.h"
#include "draw/stage_fit.h"
#include "framework/dialogs/message_box.h"
#include "framework/dialogs/write_failure.h"
#include "framework/text/numbers.h"
#include "framework/widgets/interval_timer.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "settings_ui/stage/settings_stage.h"

namespace rotafor {
namespace {

constexpr int kFocusKeeperPeriod = 200;
constexpr int kDesignedSizeSteps = 4;

// Presses on the close mark.
class PressFilter : public QObject {
public:
    PressFilter(QObject* watched, std::function<void()> onPress)
        : QObject(watched), m_onPress(std::move(onPress)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_onPress();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_onPress;
};

std::int32_t integerOf(const QLineEdit* edit) {
    return text::toInteger(edit->text().toStdString());
}

}  // namespace

OtherSettingsPanel::OtherSettingsPanel(SettingsStage& stage)
    : QObject(&stage.stageWidget()), m_stage(stage) {
    const SettingsPanel& panel = stage.components().panel;
    connect(stage.menuItem(QStringLiteral("其它设置")), &QAction::triggered, this,
            &OtherSettingsPanel::show);
    new PressFilter(panel.closeMark, [this] { close(); });
    connect(panel.save, &QPushButton::clicked, this, &OtherSettingsPanel::save);
}

void OtherSettingsPanel::show() {
    const SettingsStageParts& c = m_stage.components();
    // The hint names every size 适应屏幕 can choose for this stage, and never less than 0-4.
    const QWidget& stage = m_stage.stageWidget();
    const draw::StageFit fit = draw::fitStage({{stage.width(), stage.height()},
                                               c.mainTitle->height(),
                                               c.subtitle->height(),
                                               {c.winner->width(), c.winner->height()}});
    c.panel.wheelSizeLabel->setText(QStringLiteral("转盘大小(默认为0,可填0-%1逐渐变大)")
                                        .arg(std::max(kDesignedSizeSteps, fit.sizeSteps)));
    c.panel.frame->show();
    c.panel.frame->raise();
    c.focusKeeper->setPeriod(0);
}

void OtherSettingsPanel::close() {
    const SettingsStageParts& c = m_stage.components();
    c.panel.frame->hide();
    c.focusKeeper->setPeriod(kFocusKeeperPeriod);
}

bool OtherSettingsPanel::refuseSlowSpeed() {
    QLineEdit* speed = m_stage.components().panel.speed;
    const int milliseconds = integerOf(speed);
    if (milliseconds <= DrawControl::kSlowestSpeedMilliseconds) {
        return false;
    }
    services::messageBox(
        QStringLiteral("滚动速度“%1”太慢，没有保存。\r\n"
                       "停止后中奖要等转盘走下一格才落下，一格最多%2毫秒（1秒），"
                       "再慢观众就要干等。请填1到%2之间的毫秒数；填0或以下转盘不转。")
            .arg(speed->text())
            .arg(DrawControl::kSlowestSpeedMilliseconds),
        services::MessageBoxStyle::IconExclamation, QStringLiteral("Rotafor信息提示"));
    speed->setFocus();
    speed->selectAll();
    return true;
}

void OtherSettingsPanel::save() {
    if (refuseSlowSpeed()) {
        return;
    }
    const SettingsStageParts& c = m_stage.components();
    const SettingsPanel& p = c.panel;
    const settings::SettingsStore& store = m_stage.settings();
    namespace keys = settings::keys;
    // The keys go into the file together, so a failed save leaves all of them as they were.
    std::vector<settings::KeyValue> items;
    auto write = [&](const settings::Key& key, const QString& value) {
        items.push_back({key, value.toStdString()});
    };

    write(keys::kWinnerHeight, p.winnerHeight->text());
    m_stage.setWinnerSize(QSize(c.winner->width(), integerOf(p.winnerHeight)));
    write(keys::kWinnerWidth, p.winnerWidth->text());
    m_stage.setWinnerSize(QSize(integerOf(p.winnerWidth), c.winner->height()));
    write(keys::kSpeed, p.speed->text());
    write(keys::kEffectsDisabled,
          QString::fromStdString(text::fromTruth(p.disableEffects->isChecked())));
    write(keys::kAutoStop, p.autoStop->text());
    close();
    write(keys::kSizeSteps, p.wheelSize->text());
    // After the designed keys: the switch below the designed controls.
    write(keys::kShowWinnerName,
          QString::fromStdString(text::fromTruth(p.showWinnerName->isChecked())));
    resetWheel(m_stage.wheel(), integerOf(p.wheelSize));
    const std::error_code failure = store.writeTogether(items);
    reportSettingsNotSaved(failure, store.settingsPath());
}

}  // namespace rotafor
