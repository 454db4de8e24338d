#pragma once

#include <QString>

namespace rotafor {

// True, after telling the operator why, while a draw is under way (from its start until its
// win has been on show): `action`, which would change the results under the landing win,
// must wait. Asked when the operator asks for it and again just before it is done, as a
// draw may have started while a question was open.
bool refusedWhileDrawing(const QString& action);

}  // namespace rotafor
