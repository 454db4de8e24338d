#pragma once

class QWidget;

namespace rotafor {
namespace drawlog {
class WallClock;
}
namespace settings {
class LoggedDrawRecords;
}

// "新活动": the password of "中奖结果", a confirmation, then the log is kept under a dated
// name beside it, a fresh log starts and the win counts go back to 0, all or nothing; the
// operator is told what became of the old log, or that nothing changed.
void openNewEventGate(QWidget* stage, settings::LoggedDrawRecords& records,
                      drawlog::WallClock& clock);

}  // namespace rotafor
