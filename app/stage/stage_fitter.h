#pragma once

namespace rotafor {
class StageWindow;

// "适应屏幕": lays the titles, the wheel and the winner picture out for the stage's size and
// stores the result under the keys start-up reads (size steps, positions, picture size).
void fitStageToScreen(StageWindow& stage);

}  // namespace rotafor
