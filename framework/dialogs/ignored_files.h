#pragma once

namespace rotafor::services {

// From now on, every data file that exists but is not read (a FIFO, a device, a file far too
// large, one without read permission ...) is told to the operator in a message box: once
// per file while the program runs, with the reason. The box appears from the event loop,
// never in the middle of the read that refused the file.
void tellOperatorOfIgnoredFiles();

// Forgets which files were told already (for tests).
void forgetToldIgnoredFiles();

}  // namespace rotafor::services
