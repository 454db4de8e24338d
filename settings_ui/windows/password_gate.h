#pragma once

#include <array>
#include <functional>

#include <QByteArray>

#include "draw/candidate_list.h"
#include "records/settings_store.h"
#include "settings_ui/windows/password_window.h"
#include "settings_ui/windows/results_window.h"

class QWidget;

namespace rotafor {

// "奖项设置": the password window, modal over the stage; the right password opens the prize
// settings window, modal as well, whose "确定" hands the new prize number table to
// `onConfirmed`. Returns when both windows have closed.
void openPrizeSettingsGate(QWidget* stage, const settings::SettingsStore& store,
                           const std::array<QByteArray, draw::kSlotCount>& stagePictures,
                           std::function<void(const draw::PrizeTable&)> onConfirmed);

// The masked password prompt of "中奖结果" (one try); true for the right password, after which
// the guarded window may open.
bool askResultsPassword(const settings::SettingsStore& store);

// "中奖结果": asks for the password in a masked input box (one try); the right password opens
// the results window, modal over the stage. Returns when it has closed.
void openResultsGate(QWidget* stage, const settings::SettingsStore& store,
                     const std::array<QByteArray, draw::kSlotCount>& stagePictures,
                     ResultsWindow::ClearCounts clear = {});

}  // namespace rotafor
