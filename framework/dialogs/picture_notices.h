#pragma once

#include <QString>

#include "framework/picture/picture_fault.h"

namespace rotafor::services {

// From now on, every picture file of the data folder (the prize pictures and the background
// picture) that cannot be shown is told to the operator in a notice: once per file while the
// program runs, naming the file and why.
void tellOperatorOfPictureFaults();

// The reason in the operator's words.
QString pictureFaultReason(PictureFault fault);

// Forgets which pictures were told already (for tests).
void forgetToldPictureFaults();

}  // namespace rotafor::services
