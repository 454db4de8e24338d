/*
 * Formats and parses the log's times: a local date and time with an optional UTC offset, a space
 * or a T between date and time, and a display form without the offset.
 */
#include "records/log_times.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace rotafor::drawlog {
namespace {

// Reads exactly count decimal digits starting at at; e.g. "2026" at 0 gives 2026. Fails if the
// text is too short or any character is no digit.
bool digits(std::string_view text, size_t at, size_t count, int& value) {
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12; parseLogTime checks that before calling.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::string offsetText(int utcOffsetMinutes) {
    const int magnitude = std::abs(utcOffsetMinutes);
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", utcOffsetMinutes < 0 ? '-' : '+',
                  magnitude / 60 % 100, magnitude % 60);
    return text;
}

std::string logTimeText(const LocalTime& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text + offsetText(t.utcOffsetMinutes);
}

std::optional<LogTime> parseLogTime(std::string_view text) {
    LogTime time;
    LocalTime& t = time.local;
    if (text.size() < 19 || !digits(text, 0, 4, t.year) || text[4] != '-' ||
        !digits(text, 5, 2, t.month) || text[7] != '-' || !digits(text, 8, 2, t.day) ||
        (text[10] != ' ' && text[10] != 'T') || !digits(text, 11, 2, t.hour) || text[13] != ':' ||
        !digits(text, 14, 2, t.minute) || text[16] != ':' || !digits(text, 17, 2, t.second)) {
        return std::nullopt;
    }
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 60) {
        return std::nullopt;
    }
    // The first 19 characters hold date and time; after them comes nothing (no offset), "Z"
    // (offset 0) or ±hh:mm.
    const std::string_view zone = text.substr(19);
    if (zone.empty()) {
        return time;
    }
    if (zone == "Z") {
        time.hasOffset = true;
        return time;
    }
    int hours = 0;
    int minutes = 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !digits(zone, 1, 2, hours) ||
        zone[3] != ':' || !digits(zone, 4, 2, minutes) || hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    // E.g. "-05:30" gives -330 minutes, and "+08:00" gives 480.
    t.utcOffsetMinutes = (zone[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
    time.hasOffset = true;
    return time;
}

// Reprints a parsed time without its offset, so "2026-12-13T20:15:03" shows with a space; text
// that does not parse is returned unchanged.
std::string displayTime(std::string_view stored) {
    const auto time = parseLogTime(stored);
    if (!time) {
        return std::string(stored);
    }
    const LocalTime& t = time->local;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

}  // namespace rotafor::drawlog
