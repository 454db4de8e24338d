#include "settings_ui/stage/stage_dressing.h"

#include <cmath>

#include <QAction>

#include "framework/dialogs/colour_value.h"
#include "framework/dialogs/common_dialog.h"
#include "framework/dialogs/input_box.h"
#include "framework/dialogs/unsavable_text.h"
#include "framework/dialogs/write_failure.h"
#include "framework/files/files.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/transparent_label.h"
#include "settings_ui/stage/settings_stage.h"

namespace rotafor {
namespace {

const QString kBackgroundFile = QStringLiteral("\\底图.jpg");
// A title label is this many pixels high per point of its font size.
constexpr double kTitleHeightPerPoint = 1.8;

}  // namespace

StageDressing::StageDressing(SettingsStage& stage)
    : QObject(&stage.stageWidget()),
      m_stage(stage),
      m_backgroundChoice(QStringLiteral("图形文件(*.jpg)|*.jpg")),
      m_musicChoice(QStringLiteral("音乐文件(*.mp3)|*.mp3")) {
    auto on = [this](const char* caption, auto handler) {
        connect(m_stage.menuItem(QString::fromUtf8(caption)), &QAction::triggered, this, handler);
    };
    on("主标题", [this] { editTitle(true); });
    on("副标题", [this] { editTitle(false); });
    on("主标题字体", [this] { chooseTitleFont(true); });
    on("副标题字体", [this] { chooseTitleFont(false); });
    on("更换背景图", [this] { changeBackground(); });
    on("取消背景图", [this] { removeBackground(); });
    on("更换背景音乐", [this] { changeMusic(); });
    on("启用背景音乐", [this] { switchMusic(true); });
    on("禁用背景音乐", [this] { switchMusic(false); });
}

void StageDressing::editTitle(bool mainTitle) {
    const settings::Title which = mainTitle ? settings::Title::Main : settings::Title::Sub;
    const QString prompt =
        mainTitle ? QStringLiteral("请输入主标题") : QStringLiteral("请输入副标题");
    TransparentLabel* label =
        mainTitle ? m_stage.components().mainTitle : m_stage.components().subtitle;
    // The box starts at the title on show, so that a Return keeps it: not at the stored text,
    // which may be missing (a default the stage never shows) or the empty-title marker.
    auto entered = services::inputBox(prompt, prompt, label->text(), services::InputKind::Text);
    // A title the settings file cannot hold is asked again, with what was typed.
    while (entered &&
           services::refuseTextOutsideGbk(
               *entered, mainTitle ? QStringLiteral("主标题") : QStringLiteral("副标题"))) {
        entered = services::inputBox(prompt, prompt, *entered, services::InputKind::Text);
    }
    if (!entered) {
        return;
    }
    label->setText(*entered);
    reportSettingsNotSaved(m_stage.settings().writeTitle(which, entered->toStdString()),
                           m_stage.settings().settingsPath());
}

void StageDressing::chooseTitleFont(bool mainTitle) {
    const SettingsStageParts& c = m_stage.components();
    TransparentLabel* label = mainTitle ? c.mainTitle : c.subtitle;
    services::CommonDialog& dialog = *c.fontDialog;
    // The colour dialog that follows the font starts at the title's colour, so confirming
    // it unchanged keeps that colour.
    dialog.setColour(services::valueFromColour(label->textColor()));
    if (dialog.fontName().isEmpty()) {
        // The first time the dialog starts at the title's own font; 确定 must not turn it into
        // the dialog's default. Afterwards it starts at the last choice.
        const QFont current = label->font();
        dialog.setFontName(current.family());
        dialog.setFontSize(current.pointSize() > 0
                               ? current.pointSize()
                               : qRound(current.pixelSize() * 72.0 / label->logicalDpiY()));
        dialog.setBold(current.bold());
        dialog.setItalic(current.italic());
        dialog.setUnderline(current.underline());
        dialog.setStrikeout(current.strikeOut());
    }
    if (dialog.open(&m_stage.stageWidget())) {
        QFont font(dialog.fontName());
        if (dialog.fontSize() > 0) {
            font.setPointSize(dialog.fontSize());
        }
        font.setBold(dialog.bold());
        font.setItalic(dialog.italic());
        font.setUnderline(dialog.underline());
        font.setStrikeOut(dialog.strikeout());
        label->setFont(font);
        label->setTextColor(services::colourFromValue(dialog.colour()));
    }
    const QFont font = label->font();
    reportSettingsNotSaved(m_stage.settings().writeTitleFont(
                               mainTitle ? settings::Title::Main : settings::Title::Sub,
                               font.family().toStdString(), std::to_string(font.pointSize()),
                               std::to_string(services::valueFromColour(label->textColor()))),
                           m_stage.settings().settingsPath());
    label->resize(label->width(),
                  static_cast<int>(std::floor(font.pointSize() * kTitleHeightPerPoint)));
}

void StageDressing::changeBackground() {
    services::CommonDialog& dialog = *m_stage.components().fileDialog;
    if (m_backgroundChoice.open(dialog, &m_stage.stageWidget())) {
        const QString target = services::dataPath(kBackgroundFile);
        services::copyFile(dialog.fileName(), target);
        m_stage.setBackgroundPicture(PictureSource::file(target));
    }
    m_stage.components().winner->hide();
}

void StageDressing::removeBackground() {
    const QString target = services::dataPath(kBackgroundFile);
    services::deleteFile(target);
    m_stage.setBackgroundPicture(PictureSource::file(target));
    m_stage.components().winner->hide();
}

void StageDressing::changeMusic() {
    services::CommonDialog& dialog = *m_stage.components().fileDialog;
    services::createDirectory(services::dataPath(QStringLiteral("\\wav")));
    if (m_musicChoice.open(dialog, &m_stage.stageWidget())) {
        services::copyFile(dialog.fileName(),
                           services::dataPath(QStringLiteral("\\wav\\bjyy.mp3")));
    }
}

void StageDressing::switchMusic(bool on) {
    m_stage.menuItem(QStringLiteral("启用背景音乐"))->setChecked(on);
    m_stage.menuItem(QStringLiteral("禁用背景音乐"))->setChecked(!on);
    reportSettingsNotSaved(m_stage.settings().writeMusicEnabled(on),
                           m_stage.settings().settingsPath());
}

}  // namespace rotafor
