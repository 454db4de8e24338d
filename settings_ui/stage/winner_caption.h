#pragma once

#include <QObject>

namespace rotafor {
class SettingsStage;
class TransparentLabel;

// The won prize's name under the winner picture, when the panel's switch
// `选择框_显示中奖名称` is ticked; hidden again when the next draw starts.
class WinnerCaption : public QObject {
    Q_OBJECT

public:
    explicit WinnerCaption(SettingsStage& stage);

    TransparentLabel* label() const { return m_label; }

private:
    void show(int slot);

    SettingsStage& m_stage;
    TransparentLabel* m_label;
};

}  // namespace rotafor
