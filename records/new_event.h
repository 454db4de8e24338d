#pragma once

#include <string>
#include <system_error>

#include "records/draw_log.h"
#include "records/logged_draw_records.h"

// A new event: the draw log of the one before is kept beside it as
// "中奖记录-YYYYMMDD-HHMMSS.csv", the win counts go back to 0 and a fresh log starts with a 接续
// line that names the archive and chains from its last check value.
//
// The fresh log is written beside the log first; then ONE write of the results file clears the
// counts and names the switch, and that write is the step that makes the new event: before it,
// a failure leaves the old event whole; after it, the new event stands, and the renames that
// put its logs in place are completed before the next action or at the next start.
namespace rotafor::drawlog {

// "中奖记录-20261213-201503.csv"
std::string archiveFileName(const LocalTime& time);

struct NewEvent {
    std::string archivePath;  // empty when there was no log to keep
    // The new event stands but its logs could not be put in place yet (why: logError): the
    // old log becomes archivePath and the fresh one takes its place before the next action.
    std::error_code logError;
};

// First brings the old log up to date with the counts (what it lacks, marked 补记); a log
// that cannot take that is an error and nothing changes.
std::error_code startNewEvent(settings::LoggedDrawRecords& records, const LocalTime& now,
                              NewEvent& done);

}  // namespace rotafor::drawlog
