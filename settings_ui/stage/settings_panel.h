#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rotafor {
class PictureBox;
class ShapeBox;
class TransparentLabel;

// The controls of the other-settings panel, once built.
struct SettingsPanelWidgets {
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

// The panel's fields and switches that the stage and the draw read and set.
enum class PanelText { WinnerWidth, WinnerHeight, Speed, AutoStop, WheelSize };
enum class PanelSwitch { DisableEffects, ShowWinnerName, DisableDesignated };

// The other-settings panel that lies hidden on the stage. Its controls are built the first
// time any of them is reached (the panel is shown, or a control is asked for by name), not at
// start-up: until then the values of its fields and switches are kept here, start-up and the
// stage's fitting set them, and the draw reads them as it would read the controls. Once built,
// the controls hold the values, and the draw reads what the operator types into them.
class SettingsPanel {
public:
    SettingsPanel() = default;
    explicit SettingsPanel(std::function<SettingsPanelWidgets()> build);

    bool isBuilt() const;
    // Runs `use` on the controls when they are built (at once when they are).
    void whenBuilt(std::function<void(const SettingsPanelWidgets&)> use) const;

    QString text(PanelText field) const;
    void setText(PanelText field, const QString& text) const;
    bool isChecked(PanelSwitch box) const;
    void setChecked(PanelSwitch box, bool checked) const;

    // A control of the panel, built with all the others when first reached.
    template <class Widget>
    class Part {
    public:
        Part(const SettingsPanel* panel, Widget* SettingsPanelWidgets::*member)
            : m_panel(panel), m_member(member) {}
        Widget* get() const { return m_panel->widgets().*m_member; }
        Widget* operator->() const { return get(); }
        operator Widget*() const { return get(); }  // NOLINT(google-explicit-constructor)

    private:
        const SettingsPanel* m_panel;
        Widget* SettingsPanelWidgets::*m_member;
    };

    SettingsPanel(const SettingsPanel& other);
    SettingsPanel& operator=(const SettingsPanel& other);

    Part<ShapeBox> frame{this, &SettingsPanelWidgets::frame};
    Part<PictureBox> icon{this, &SettingsPanelWidgets::icon};
    Part<TransparentLabel> caption{this, &SettingsPanelWidgets::caption};
    Part<QLabel> closeMark{this, &SettingsPanelWidgets::closeMark};
    Part<QGroupBox> group{this, &SettingsPanelWidgets::group};
    Part<QLineEdit> winnerWidth{this, &SettingsPanelWidgets::winnerWidth};
    Part<QLineEdit> winnerHeight{this, &SettingsPanelWidgets::winnerHeight};
    Part<QLineEdit> speed{this, &SettingsPanelWidgets::speed};
    Part<QCheckBox> disableEffects{this, &SettingsPanelWidgets::disableEffects};
    Part<QLineEdit> autoStop{this, &SettingsPanelWidgets::autoStop};
    Part<QLineEdit> wheelSize{this, &SettingsPanelWidgets::wheelSize};
    Part<QLabel> wheelSizeLabel{this, &SettingsPanelWidgets::wheelSizeLabel};
    Part<QPushButton> save{this, &SettingsPanelWidgets::save};
    Part<QCheckBox> showWinnerName{this, &SettingsPanelWidgets::showWinnerName};
    Part<QCheckBox> disableDesignated{this, &SettingsPanelWidgets::disableDesignated};

private:
    struct State;
    const SettingsPanelWidgets& widgets() const;

    std::shared_ptr<State> m_state;
};

}  // namespace rotafor
