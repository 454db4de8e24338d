/*
 * Builds every widget of the stage at its designed place and look, and hands back pointers to them
 * grouped in StageComponents and its SettingsPanel. Each widget passes through place(), which
 * gives it the objectName the rest of the program uses to address it and its geometry in its
 * parent's coordinates. The wheel container holds the background picture, and the background holds
 * the prize slots and the start and stop captions. Qt stacks later-created siblings above earlier
 * ones. So the titles, created after the winner box, lie over it, and the settings panel, built
 * last and hidden, lies over the rest once it is shown.
 */
#include "app/stage/stage_components.h"

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "draw/ring_geometry.h"
#include "framework/dialogs/common_dialog.h"
#include "framework/files/files.h"
#include "framework/widgets/design_font.h"
#include "framework/widgets/interval_timer.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "resources/builtin_resources.h"

namespace rotafor {
namespace {

// Colours of the designed stage: yellow titles, red start and stop captions, and the settings
// panel's green ground.
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kPanelGreen(128, 160, 128);

// Names and places a widget in one expression and returns the same pointer. The name is copied
// into a QString, so a temporary buffer only has to outlive the call.
template <typename Widget>
Widget* place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// A stage title: bold 宋体 at the given pixel height, yellow, centred both ways and set to shrink to
// its width. The rectangle is in the stage's coordinates.
TransparentLabel* title(QWidget* stage, const char* name, const char* text, QRect rect,
                        int pixelHeight) {
    auto* label = place(new TransparentLabel(QString::fromUtf8(text), stage), name, rect.x(),
                        rect.y(), rect.width(), rect.height());
    label->setFont(designFont(QStringLiteral("宋体"), pixelHeight, true));
    label->setTextColor(kYellow);
    label->setHorizontalAlignment(TransparentLabel::kAlignCentre);
    label->setVerticalAlignment(TransparentLabel::kAlignCentre);
    label->setShrinkToWidth(true);
    return label;
}

// The start and stop captions both take the startLabel rectangle of the designed wheel layout, in
// the coordinates of their parent. They therefore sit on the same spot, and only one of them is
// meant to be shown at a time.
TransparentLabel* centreLabel(QWidget* parent, const char* name, const char* text) {
    const draw::Rect r = draw::designedWheelLayout().startLabel;
    auto* label = place(new TransparentLabel(QString::fromUtf8(text), parent), name, r.left, r.top,
                        r.width, r.height);
    label->setFont(designFont(QStringLiteral("隶书"), 37));
    label->setTextColor(kRed);
    label->setTextEffect(TransparentLabel::kRaised);
    label->setHorizontalAlignment(TransparentLabel::kAlignCentre);
    label->setVerticalAlignment(TransparentLabel::kAlignCentre);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// The panel is laid out for an interface font of 12 pixels. Set on each control, since a
// control with a style sheet does not take its font from its parent.
QFont panelFont() {
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

// A blue caption of the settings panel, left-aligned and vertically centred; it is given
// panelFont() because of its style sheet.
QLabel* panelLabel(QWidget* parent, const char* name, const char* text, QRect rect) {
    auto* label = place(new QLabel(QString::fromUtf8(text), parent), name, rect.x(), rect.y(),
                        rect.width(), rect.height());
    label->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(panelFont());
    return label;
}

// A panel field with its designed default text; the narrow numeric fields are centred.
QLineEdit* panelEdit(QWidget* parent, const char* name, const char* text, QRect rect,
                     bool centred = false) {
    auto* edit = place(new QLineEdit(QString::fromUtf8(text), parent), name, rect.x(), rect.y(),
                       rect.width(), rect.height());
    if (centred) {
        edit->setAlignment(Qt::AlignCenter);
    }
    edit->setFont(panelFont());
    return edit;
}

// The "其它设置" panel: a hidden green frame at (24,39) on the stage, with a caption row on top and a
// group box below it whose controls use the group's coordinates. The frame starts at 272×200 and
// the group at 270×180. Each added check box grows both by 24, so the frame ends at 248 and the
// group at 228 high, enough for the last box at 206 + 16 = 222.
SettingsPanel buildPanel(QWidget* stage) {
    SettingsPanel p;
    p.frame = place(new ShapeBox(stage), "外形框2", 24, 39, 272, 200);
    p.frame->setBackgroundColor(kPanelGreen);
    p.frame->setLineWidth(3);
    p.frame->setLineColor(QColor(128, 128, 255));
    p.frame->hide();

    // A 16×16 icon in the frame's top-left corner, left of the caption.
    p.icon = place(new PictureBox(p.frame), "图片框9", 4, 3, 16, 16);
    p.icon->setPicture(PictureSource::file(resources::panelIconPath()));
    p.caption = place(new TransparentLabel(QStringLiteral("● 其它设置"), p.frame), "透明标签1", 6,
                      -1, 69, 24);
    p.caption->setTextColor(QColor(0, 0, 128));
    p.caption->setFont(panelFont());
    p.caption->setVerticalAlignment(TransparentLabel::kAlignCentre);
    // The close mark in the top-right corner: it ends at 245 + 20 = 265 inside the 272-pixel
    // frame, and its background repeats the panel green so it blends with the frame.
    p.closeMark = place(new QLabel(QStringLiteral("メ"), p.frame), "标签8", 245, 3, 20, 17);
    p.closeMark->setFont(designFont(QString(), 20, true));
    p.closeMark->setStyleSheet(
        QStringLiteral("color: rgb(255,0,0); background-color: rgb(128,160,128);"));
    p.closeMark->setAlignment(Qt::AlignCenter);
    p.closeMark->setCursor(Qt::PointingHandCursor);

    // The group starts 20 pixels down, below the caption row.
    p.group = place(new QGroupBox(p.frame), "分组框1", 2, 20, 270, 180);
    p.group->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(0,0,255); }"));
    QWidget* g = p.group;
    panelLabel(g, "标签6", "奖品图片框大小(像素：宽x高)：", {9, 15, 168, 20});
    // "200" and "160" match the 200×160 winner box built in buildStageComponents; start-up and the
    // fit overwrite them with the real size.
    p.winnerWidth = panelEdit(g, "编辑框_奖品图片宽", "200", {181, 16, 28, 25});
    auto* times = panelLabel(g, "标签7", "×", {212, 18, 13, 18});
    times->setStyleSheet(QStringLiteral("color: black;"));
    times->setAlignment(Qt::AlignCenter);
    p.winnerHeight = panelEdit(g, "编辑框_奖品图片高", "160", {229, 16, 28, 25});
    panelLabel(g, "标签9", "设置抽奖滚动速度(默认30毫秒):", {8, 42, 177, 20});
    // Designed speed 30, the default the caption beside it names.
    p.speed = panelEdit(g, "编辑框_滚动速度", "30", {180, 42, 38, 23});
    // What the field takes, beside it: 0 or less keeps the wheel still.
    auto* speedHint = panelLabel(g, "标签_滚动速度说明", "≤0不转", {220, 42, 46, 23});
    speedHint->setToolTip(QStringLiteral("1到1000毫秒走一格；填0或以下，转盘不转，不抽奖"));
    p.disableEffects =
        place(new QCheckBox(QStringLiteral("禁用特效(中奖后有3种烟花效果随机播放)"), g),
              "选择框_禁用特效", 8, 69, 254, 16);
    p.disableEffects->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
    p.disableEffects->setFont(panelFont());
    // Both narrow fields start at "0": for auto-stop that means a manual stop, and for the wheel
    // size the smallest of the 0-4 steps the label offers.
    p.autoStop = panelEdit(g, "编辑框_自动停止", "0", {8, 94, 36, 18}, true);
    panelLabel(g, "标签1", "秒后自动停止滚动(默认0，需手动停止)", {48, 89, 214, 24});
    p.wheelSize = panelEdit(g, "编辑框_转盘大小", "0", {8, 116, 36, 18}, true);
    p.wheelSizeLabel =
        panelLabel(g, "标签2", "转盘大小(默认为0,可填0-4逐渐变大)", {48, 112, 214, 24});
    p.save = place(new QPushButton(QStringLiteral("保存"), g), "按钮_保存", 60, 144, 128, 32);
    p.save->setFont(designFont(QStringLiteral("宋体"), 14));
    p.save->setDefault(true);
    // Below the designed controls, the panel grows to hold the caption switch.
    p.frame->resize(p.frame->width(), p.frame->height() + 24);
    p.group->resize(p.group->width(), p.group->height() + 24);
    p.showWinnerName = place(new QCheckBox(QStringLiteral("中奖后在中奖图片下显示奖品名称"), g),
                             "选择框_显示中奖名称", 8, 182, 254, 16);
    p.showWinnerName->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
    p.showWinnerName->setFont(panelFont());
    // A fair-draw event: Shift+Q designates nothing.
    p.frame->resize(p.frame->width(), p.frame->height() + 24);
    p.group->resize(p.group->width(), p.group->height() + 24);
    p.disableDesignated = place(new QCheckBox(QStringLiteral("禁用指定结果"), g),
                                "选择框_禁用指定结果", 8, 206, 254, 16);
    p.disableDesignated->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
    p.disableDesignated->setFont(panelFont());
    return p;
}

}  // namespace

// The wheel container sits at (75,160) on the stage with the size of the designed layout's
// container. The background picture fills its top-left corner at the designed background size.
StageComponents buildStageComponents(QWidget* stage) {
    StageComponents c;
    const draw::WheelLayout layout = draw::designedWheelLayout();

    c.wheel = place(new ShapeBox(stage), "外形框1", 75, 160, layout.container.width,
                    layout.container.height);
    c.wheelBackground = place(new PictureBox(c.wheel), "图片框_背景", 0, 0, layout.background.width,
                              layout.background.height);
    // One slot per designed prize place, in background coordinates, named 图片框1, 图片框2 and so on
    // from 1. Each starts with the built-in design picture. Start-up replaces these with the
    // pictures from the data folder.
    for (size_t i = 0; i < c.prizeSlots.size(); ++i) {
        const draw::Rect r = layout.prizeSlots[i];
        const QByteArray name = "图片框" + QByteArray::number(static_cast<int>(i) + 1);
        c.prizeSlots[i] = place(new PictureBox(c.wheelBackground), name.constData(), r.left, r.top,
                                r.width, r.height);
        c.prizeSlots[i]->setCursor(Qt::PointingHandCursor);
        c.prizeSlots[i]->setPicture(
            PictureSource::file(resources::designPrizePicturePath(static_cast<int>(i) + 1)));
    }
    // Start and stop share one place; stop is hidden until a spin runs.
    c.startLabel = centreLabel(c.wheelBackground, "透明标签_开始", "开始");
    c.stopLabel = centreLabel(c.wheelBackground, "透明标签_结束", "停止");
    c.stopLabel->hide();

    // The draw button is never seen, yet it must be able to hold the keyboard focus, which a
    // hidden widget cannot: it stays shown outside the wheel's circle, fully transparent and
    // letting the mouse through.
    c.drawButton =
        place(new QPushButton(QStringLiteral("开始"), c.wheel), "按钮1", 80, 616, 40, 32);
    // The effect belongs to the button: setGraphicsEffect takes ownership, and it is also the
    // effect's QObject parent.
    auto* invisible = new QGraphicsOpacityEffect(c.drawButton);
    invisible->setOpacity(0.0);
    c.drawButton->setGraphicsEffect(invisible);
    c.drawButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    c.drawButton->setFocusPolicy(Qt::StrongFocus);

    // A 200 ms timer on the wheel; the stage connects its timeout to giving the draw button the
    // focus again.
    c.focusKeeper = new IntervalTimer(c.wheel);
    c.focusKeeper->setObjectName(QStringLiteral("时钟2"));
    c.focusKeeper->setPeriod(200);
    c.fileDialog = new services::CommonDialog(c.wheel);
    c.fileDialog->setObjectName(QStringLiteral("通用对话框1"));

    // The winner box is 200×160 at (38,413), hidden until there is a result to show; start-up or
    // the fit may resize it.
    c.winner = place(new PictureBox(stage), "图片框a_结果", 38, 413, 200, 160);
    c.winner->hide();

    // Both titles start 632 pixels wide at x 8. The subtitle's top at 99 lies inside the main
    // title's 10 + 110 = 120, so the two overlap. Start-up widens both to the stage.
    c.mainTitle =
        title(stage, "透明标签_主标题", "某大卖场周年店庆购物有奖活动", {8, 10, 632, 110}, 67);
    c.subtitle = title(stage, "透明标签_副标题", "--- 现场抽奖仪式 ---", {8, 99, 632, 70}, 40);

    // The spin and auto-stop timers get objectNames as well, so they can be found like the
    // widgets.
    c.spinTimer = new IntervalTimer(stage);
    c.spinTimer->setObjectName(QStringLiteral("时钟1"));
    c.autoStopTimer = new IntervalTimer(stage);
    c.autoStopTimer->setObjectName(QStringLiteral("时钟3_自动停止"));
    c.fontDialog = new services::CommonDialog(stage);
    c.fontDialog->setObjectName(QStringLiteral("通用对话框_字体设置"));

    // A hidden hot-key label, and the marker: a single-space caption kept hidden until the draw
    // marker is armed.
    c.hotKeyLabel = place(new QLabel(stage), "标签_zd", 688, 80, 56, 32);
    c.hotKeyLabel->hide();
    c.marker =
        place(new TransparentLabel(QStringLiteral(" "), stage), "透明标签_zd", 632, 136, 64, 48);
    c.marker->hide();

    // Built last, so once shown the panel lies above every other stage component.
    c.panel = buildPanel(stage);
    return c;
}

}  // namespace rotafor
