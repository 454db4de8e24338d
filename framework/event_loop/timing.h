#pragma once

namespace rotafor::services {

// Waits `milliseconds` while the event loop keeps running, so repaints, timers and
// user input go on, and other handlers (even another call of the caller) may run
// inside the wait: a caller must expect its widgets to have changed, or to be gone,
// when it returns. Does nothing for 0 or less. Returns early when the application quits.
void delay(int milliseconds);

// Handles every event that is waiting, then returns.
void processPendingMessages();

}  // namespace rotafor::services
