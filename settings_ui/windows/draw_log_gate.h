#pragma once

class QWidget;

namespace rotafor {
namespace settings {
class LoggedDrawRecords;
class SettingsStore;
}  // namespace settings

// "中奖记录": the password prompt of "中奖结果", then the draw log window, modal over the stage.
void openDrawLogGate(QWidget* stage, const settings::SettingsStore& store,
                     settings::LoggedDrawRecords& records);

}  // namespace rotafor
