#pragma once

namespace rotafor::services {

// From now on, every data file that exists but is not read (a FIFO, a device, a file far too
// large, one without read permission ...) is told to the operator in a message box: once
// per file while the program runs, with the reason. The box is a notice: it appears from
// the event loop, never in the middle of the read that refused the file nor during a draw.
// So is every picture file that was read but cannot be shown (picture_notices.h).
void tellOperatorOfIgnoredFiles();

// Forgets which files and pictures were told already (for tests).
void forgetToldIgnoredFiles();

}  // namespace rotafor::services
