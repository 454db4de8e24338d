#pragma once

#include <QString>

#include "records/logged_draw_records.h"

namespace rotafor {

// What the operator reads about the draw log: why a line could not be written (the win
// counts all the same), what was written late, which lines could not be read.
QString drawLogNotice(const settings::LogReport& report, const std::string& logPath);

// Matches the log to the counts at start-up and tells the outcome once, after the stage has
// shown; from then on tells, once until the log takes a line again, that it did not.
void watchDrawLog(settings::LoggedDrawRecords& records);

}  // namespace rotafor
