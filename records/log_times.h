#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/draw_log.h"

// The times of the draw log: local time with its offset from UTC, as in
// "2026-12-13 20:15:03+08:00". Logs written before the offset was kept hold
// "2026-12-13T20:15:03"; they are read all the same.
namespace rotafor::drawlog {

// "2026-12-13 20:15:03+08:00"
std::string logTimeText(const LocalTime& time);

struct LogTime {
    LocalTime local;  // utcOffsetMinutes is 0 when the text had none
    bool hasOffset = false;
};

// Either form; nothing for a text that is neither.
std::optional<LogTime> parseLogTime(std::string_view text);

// "2026-12-13 20:15:03", the local time of the line; a text that is no time is shown as it is.
std::string displayTime(std::string_view stored);

// The offset as "+08:00".
std::string offsetText(int utcOffsetMinutes);

}  // namespace rotafor::drawlog
