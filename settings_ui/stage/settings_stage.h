#pragma once

#include <array>

#include <QByteArray>
#include <QSize>

#include "draw/wheel_view.h"
#include "framework/picture/picture_source.h"
#include "records/logged_draw_records.h"
#include "records/settings_store.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

namespace rotafor {
class DrawControl;
class IntervalTimer;
class PictureBox;
class ShapeBox;
class TransparentLabel;
namespace services {
class CommonDialog;
}

// The other-settings panel that lies hidden on the stage.
struct SettingsPanel {
    ShapeBox* frame = nullptr;  // 外形框2
    PictureBox* icon = nullptr;
    TransparentLabel* caption = nullptr;
    QLabel* closeMark = nullptr;  // 标签8
    QGroupBox* group = nullptr;
    QLineEdit* winnerWidth = nullptr;
    QLineEdit* winnerHeight = nullptr;
    QLineEdit* speed = nullptr;
    QCheckBox* disableEffects = nullptr;
    QLineEdit* autoStop = nullptr;
    QLineEdit* wheelSize = nullptr;
    QLabel* wheelSizeLabel = nullptr;  // 标签2
    QPushButton* save = nullptr;
    QCheckBox* showWinnerName = nullptr;     // below the designed controls
    QCheckBox* disableDesignated = nullptr;  // below the caption switch
};

// The stage components that the settings panels edit.
struct SettingsStageParts {
    TransparentLabel* mainTitle = nullptr;
    TransparentLabel* subtitle = nullptr;
    PictureBox* winner = nullptr;  // 图片框a_结果
    std::array<PictureBox*, 8> prizeSlots{};
    IntervalTimer* focusKeeper = nullptr;
    services::CommonDialog* fileDialog = nullptr;
    services::CommonDialog* fontDialog = nullptr;
    SettingsPanel panel;
};

// The stage as its settings panels see it: the parts they edit, its menu items and its store,
// and the few changes only the stage itself makes. The panels never know the stage window.
class SettingsStage {
public:
    virtual QWidget& stageWidget() = 0;
    virtual const SettingsStageParts& components() const = 0;
    virtual QAction* menuItem(const QString& caption) const = 0;
    virtual const settings::SettingsStore& settings() const = 0;
    virtual settings::LoggedDrawRecords& drawRecords() = 0;
    virtual WheelWidgets wheel() const = 0;
    virtual DrawControl& drawControl() const = 0;
    virtual void setWinnerSize(QSize size) = 0;
    virtual void setBackgroundPicture(const PictureSource& source) = 0;

protected:
    ~SettingsStage() = default;
};

}  // namespace rotafor
