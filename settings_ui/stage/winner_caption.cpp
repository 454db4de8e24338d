/*
 * Shows the won prize's name in a centred yellow label beside the winner picture and hides it
 * again when a draw starts. The constructor builds the hidden label on the stage widget, hides it
 * on DrawControl's drawStarted and calls show on drawFinished. show works out the label's place
 * from the winner picture's geometry each time, so it follows that picture wherever it stands.
 */
#include "settings_ui/stage/winner_caption.h"

#include <QCheckBox>

#include "draw/draw_control.h"
#include "framework/widgets/design_font.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/transparent_label.h"
#include "settings_ui/stage/settings_stage.h"

namespace rotafor {
namespace {

constexpr int kCaptionHeight = 56;
constexpr int kGap = 4;

}  // namespace

WinnerCaption::WinnerCaption(SettingsStage& stage)
    : QObject(&stage.stageWidget()),
      m_stage(stage),
      m_label(new TransparentLabel(&stage.stageWidget())) {
    m_label->setObjectName(QStringLiteral("透明标签_中奖名称"));
    m_label->setFont(designFont(QStringLiteral("宋体"), 40, true));
    m_label->setTextColor(QColor(255, 255, 0));
    m_label->setHorizontalAlignment(TransparentLabel::kAlignCentre);
    m_label->setVerticalAlignment(TransparentLabel::kAlignCentre);
    m_label->hide();
    connect(&stage.drawControl(), &DrawControl::drawStarted, m_label, &QWidget::hide);
    connect(&stage.drawControl(), &DrawControl::drawFinished, this, &WinnerCaption::show);
}

void WinnerCaption::show(int slot) {
    const SettingsStageParts& c = m_stage.components();
    // A slot below 1, or the switch left unticked, hides a caption left over from an earlier draw
    // instead of leaving it on show.
    if (slot < 1 || !c.panel.isChecked(PanelSwitch::ShowWinnerName)) {
        m_label->hide();
        return;
    }
    // Centred under the winner picture, as wide as the stage allows.
    const QWidget* winner = c.winner;
    // Example: a 150-pixel picture gives 300, raised to the 400 minimum. The left edge is then
    // held inside the stage, or at 0 when the stage is narrower than the label.
    const int width = qMax(winner->width() * 2, 400);
    const int left = qBound(0, winner->x() + (winner->width() - width) / 2,
                            qMax(0, m_stage.stageWidget().width() - width));
    int top = winner->y() + winner->height() + kGap;
    if (top + kCaptionHeight > m_stage.stageWidget().height()) {
        top = qMax(0, winner->y() - kCaptionHeight - kGap);  // above it when there is no room
    }
    m_label->setGeometry(left, top, width, kCaptionHeight);
    m_label->setText(QString::fromStdString(m_stage.settings().prizeName(slot)));
    m_label->show();
    m_label->raise();
}

}  // namespace rotafor
