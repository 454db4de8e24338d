#include "settings_ui/stage/other_settings_panel.h"

#include <algorithm>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "draw/draw_control.h"
#include "draw/stage_fit.h"
#include "framework/dialogs/dialog_frame.h"
#include "framework/dialogs/message_box.h"
#include "framework/dialogs/write_failure.h"
#include "framework/screen/screen.h"
#include "framework/text/numbers.h"
#include "framework/widgets/interval_timer.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "settings_ui/settings_line.h"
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

// The window that holds the panel on the operator's screen; its close box closes the panel.
class PanelWindow : public QWidget {
public:
    PanelWindow(QWidget* stage, std::function<void()> onClose)
        : QWidget(stage), m_onClose(std::move(onClose)) {
        setObjectName(QStringLiteral("其它设置窗口"));
        setWindowTitle(QStringLiteral("其它设置"));
        services::useDialogFrame(*this);
        // The layout gives the window the panel's size as it is shown: sized by hand before it
        // was mapped, the window stayed black on X until something exposed it again.
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        m_onClose();
    }

private:
    std::function<void()> m_onClose;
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
    // Installed after the stage's mover of the panel, so this filter sees a press first.
    panel.frame->installEventFilter(this);
}

bool OtherSettingsPanel::inWindow() const {
    return m_window != nullptr && m_stage.components().panel.frame->parentWidget() == m_window;
}

bool OtherSettingsPanel::eventFilter(QObject* watched, QEvent* event) {
    // In its window the panel stays put: the window's title bar moves it.
    return watched == m_stage.components().panel.frame && inWindow() &&
           event->type() == QEvent::MouseButtonPress;
}

void OtherSettingsPanel::putInWindow() {
    ShapeBox* frame = m_stage.components().panel.frame;
    if (m_window == nullptr) {
        m_window = new PanelWindow(&m_stage.stageWidget(), [this] { close(); });
    }
    if (!inWindow()) {
        m_placeOnStage = frame->pos();
        frame->setParent(m_window);
        frame->setFixedSize(frame->size());
        m_window->layout()->addWidget(frame);
    }
    frame->show();
    if (!m_window->isVisible()) {
        // In the middle of the operator's screen, whatever screen the stage fills.
        m_window->adjustSize();
        m_window->setScreen(services::operatorScreen());
        services::centreOnScreen(*m_window, m_window->frameGeometry().size());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void OtherSettingsPanel::putOnStage(bool shown) {
    ShapeBox* frame = m_stage.components().panel.frame;
    if (inWindow()) {
        m_window->hide();
        m_window->layout()->removeWidget(frame);
        frame->setParent(&m_stage.stageWidget());
        frame->move(m_placeOnStage);
    }
    frame->setVisible(shown);
    if (shown) {
        frame->raise();
    }
}

void OtherSettingsPanel::followStage() {
    // Shown, even while the stage itself is hidden for its move to another screen.
    const bool shown =
        inWindow() ? !m_window->isHidden() : !m_stage.components().panel.frame->isHidden();
    if (!shown) {
        return;
    }
    if (services::stageAwayFromOperator()) {
        putInWindow();
    } else {
        putOnStage(true);
    }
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
    if (services::stageAwayFromOperator()) {
        putInWindow();
    } else {
        putOnStage(true);
    }
    c.focusKeeper->setPeriod(0);
}

void OtherSettingsPanel::close() {
    const SettingsStageParts& c = m_stage.components();
    putOnStage(false);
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
    const bool disableDesignated = p.disableDesignated->isChecked();
    const bool switched = disableDesignated != store.designatedDisabled();
    write(keys::kDesignatedDisabled, QString::fromStdString(text::fromTruth(disableDesignated)));
    resetWheel(m_stage.wheel(), integerOf(p.wheelSize));
    const std::error_code failure = store.writeTogether(items);
    reportSettingsNotSaved(failure, store.settingsPath());
    if (!failure && switched) {
        // Whether results could be designated is part of the event's record; a log that
        // cannot take the line is told by the records' own listener.
        logSettingsChange(m_stage.drawRecords(), disableDesignated
                                                     ? drawlog::kDesignatedDisabledReason
                                                     : drawlog::kDesignatedAllowedReason);
    }
}

}  // namespace rotafor
