#pragma once

#include <QStringList>

namespace rotafor::bench {

// The operator's preview of the stage: the cost of one picture, and the spin's ticks with
// the control window shown, for each data folder.
int previewAll(const QStringList& dirs);

}  // namespace rotafor::bench
