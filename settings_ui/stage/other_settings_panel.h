#pragma once

#include <QObject>

namespace rotafor {
class SettingsStage;

// The other-settings panel on the stage: shown from the menu, closed by its close mark, and
// saved (written, applied to the winner picture and the wheel, hidden) by its button.
class OtherSettingsPanel : public QObject {
    Q_OBJECT

public:
    explicit OtherSettingsPanel(SettingsStage& stage);

    void show();
    void close();
    void save();

private:
    // A speed slower than a step a second is refused with the reason; true then.
    bool refuseSlowSpeed();

    SettingsStage& m_stage;
};

}  // namespace rotafor
