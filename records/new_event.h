#pragma once

#include <string>
#include <system_error>

#include "records/draw_log.h"
#include "records/logged_draw_records.h"

// A new event: the draw log of the one before is kept beside it as
// "中奖记录-YYYYMMDD-HHMMSS.csv", the win counts go back to 0 and a fresh log starts with a 接续
// line that names the archive and chains from its last check value.
//
// The one write of the results file that clears the counts (and keeps the 接续 line until the
// log has it) is the step that makes the new event: before it, a failure puts the old log
// back by a rename (no disk space needed) and nothing changed; after it, the new event
// stands, and a fresh log that could not be written waits like every line the log did not
// take: the 接续 line is written with the next line or at the next start.
namespace rotafor::drawlog {

// "中奖记录-20261213-201503.csv"
std::string archiveFileName(const LocalTime& time);

struct NewEvent {
    std::string archivePath;  // empty when there was no log to keep
    // The new event failed and the old log could not be put back: it stands at archivePath
    // (the counts did not change).
    bool logNotPutBack = false;
    // The new event stands but its fresh log could not be written yet (why: logError).
    std::error_code logError;
};

// First brings the old log up to date with the counts (what it lacks, marked 补记); a log
// that cannot take that is an error and nothing changes.
std::error_code startNewEvent(settings::LoggedDrawRecords& records, const LocalTime& now,
                              NewEvent& done);

}  // namespace rotafor::drawlog
