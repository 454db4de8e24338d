#pragma once

#include <string>
#include <system_error>

#include "records/draw_log.h"
#include "records/logged_draw_records.h"

// A new event: the draw log of the one before is kept beside it as
// "中奖记录-YYYYMMDD-HHMMSS.csv", a fresh log starts and the win counts go back to 0, all in
// one step: when any part fails, the log and the counts are put back as they were.
namespace rotafor::drawlog {

// "中奖记录-20261213-201503.csv"
std::string archiveFileName(const LocalTime& time);

struct NewEvent {
    std::string archivePath;  // empty when there was no log to keep
};

// First brings the old log up to date with the counts (what it lacks, marked 补记); a log
// that cannot take that is an error and nothing changes.
std::error_code startNewEvent(settings::LoggedDrawRecords& records, const LocalTime& now,
                              NewEvent& done);

}  // namespace rotafor::drawlog
