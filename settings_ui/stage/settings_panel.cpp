/*
 * Keeps the other-settings panel's values until its controls exist: widgets() builds them on first
 * use, copies the kept texts and checks into them and runs the queued whenBuilt callbacks. Before
 * that, reads and writes go to the kept arrays; after it, to the controls. Copies share one State,
 * so all see the same values and controls.
 */
#include "settings_ui/stage/settings_panel.h"

#include <optional>
#include <vector>

#include <QCheckBox>
#include <QLineEdit>

namespace rotafor {

struct SettingsPanel::State {
    std::function<SettingsPanelWidgets()> build;
    std::optional<SettingsPanelWidgets> widgets;
    std::vector<std::function<void(const SettingsPanelWidgets&)>> uses;
    // The designed values of the fields and switches, in the order of PanelText and
    // PanelSwitch.
    std::array<QString, 5> texts{QStringLiteral("200"), QStringLiteral("160"), QStringLiteral("30"),
                                 QStringLiteral("0"), QStringLiteral("0")};
    std::array<bool, 3> checks{false, false, false};
};

namespace {

// Maps a field to its control; elsewhere the enumerator's value indexes texts, so PanelText's
// order must match that array.
QLineEdit* edit(const SettingsPanelWidgets& w, PanelText field) {
    switch (field) {
        case PanelText::WinnerWidth:
            return w.winnerWidth;
        case PanelText::WinnerHeight:
            return w.winnerHeight;
        case PanelText::Speed:
            return w.speed;
        case PanelText::AutoStop:
            return w.autoStop;
        case PanelText::WheelSize:
            return w.wheelSize;
    }
    return nullptr;
}

QCheckBox* box(const SettingsPanelWidgets& w, PanelSwitch which) {
    switch (which) {
        case PanelSwitch::DisableEffects:
            return w.disableEffects;
        case PanelSwitch::ShowWinnerName:
            return w.showWinnerName;
        case PanelSwitch::DisableDesignated:
            return w.disableDesignated;
    }
    return nullptr;
}

}  // namespace

SettingsPanel::SettingsPanel(std::function<SettingsPanelWidgets()> build)
    : m_state(std::make_shared<State>()) {
    m_state->build = std::move(build);
}

// The parts point at the panel they belong to; a copy's parts point at the copy.
SettingsPanel::SettingsPanel(const SettingsPanel& other) : m_state(other.m_state) {}

// Assignment, like copying, shares the other panel's State rather than duplicating it, so both
// then build and read the same controls.
SettingsPanel& SettingsPanel::operator=(const SettingsPanel& other) {
    m_state = other.m_state;
    return *this;
}

bool SettingsPanel::isBuilt() const {
    // A default-constructed panel has no State, so it reports not built.
    return m_state && m_state->widgets.has_value();
}

const SettingsPanelWidgets& SettingsPanel::widgets() const {
    State& state = *m_state;
    if (!state.widgets) {
        // Builds at most once per State; kept texts and checks go in before the whenBuilt
        // callbacks, so callbacks see them.
        state.widgets = state.build();
        // Casting i to PanelText relies on the enumerators counting 0..4 in the order of texts.
        for (int i = 0; i < static_cast<int>(state.texts.size()); ++i) {
            edit(*state.widgets, static_cast<PanelText>(i))->setText(state.texts[i]);
        }
        for (int i = 0; i < static_cast<int>(state.checks.size()); ++i) {
            box(*state.widgets, static_cast<PanelSwitch>(i))->setChecked(state.checks[i]);
        }
        for (const auto& use : state.uses) {
            use(*state.widgets);
        }
    }
    return *state.widgets;
}

void SettingsPanel::whenBuilt(std::function<void(const SettingsPanelWidgets&)> use) const {
    // Queued callbacks run in the order given, once, inside the first widgets() call.
    if (isBuilt()) {
        use(*m_state->widgets);
    } else {
        m_state->uses.push_back(std::move(use));
    }
}

QString SettingsPanel::text(PanelText field) const {
    // Before the build, text(PanelText::Speed) returns the kept "30" at index 2.
    return isBuilt() ? edit(*m_state->widgets, field)->text()
                     : m_state->texts[static_cast<std::size_t>(field)];
}

void SettingsPanel::setText(PanelText field, const QString& text) const {
    if (isBuilt()) {
        edit(*m_state->widgets, field)->setText(text);
    } else {
        // Kept until the build, where widgets() copies it into the control.
        m_state->texts[static_cast<std::size_t>(field)] = text;
    }
}

bool SettingsPanel::isChecked(PanelSwitch which) const {
    return isBuilt() ? box(*m_state->widgets, which)->isChecked()
                     : m_state->checks[static_cast<std::size_t>(which)];
}

void SettingsPanel::setChecked(PanelSwitch which, bool checked) const {
    if (isBuilt()) {
        box(*m_state->widgets, which)->setChecked(checked);
    } else {
        m_state->checks[static_cast<std::size_t>(which)] = checked;
    }
}

}  // namespace rotafor
