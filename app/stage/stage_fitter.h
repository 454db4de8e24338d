#pragma once

#include <system_error>

#include "records/settings_store.h"

namespace rotafor {
class StageWindow;

// "适应屏幕": lays the titles, the wheel and the winner picture out for the stage's size and
// stores the result under the keys start-up reads (size steps, positions, picture size).
void fitStageToScreen(StageWindow& stage);
// The same, telling nobody when the layout could not be stored.
std::error_code layOutForScreen(StageWindow& stage);

// A first start: none of the keys the fit stores is set, so the stage would show its designed
// layout, a 400-pixel wheel in the top middle of any screen. One key set (a position, the size
// steps or the winner picture's size) means the operator laid the stage out: it is kept.
bool noLayoutStored(const settings::SettingsStore& store);

}  // namespace rotafor
