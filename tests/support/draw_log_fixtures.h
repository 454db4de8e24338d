#pragma once

#include <string>
#include <vector>

#include "records/draw_log.h"

// What the tests of the draw log share: a wall clock that stands still, and the bytes a
// new log starts with.
namespace rotafor::testing {

class FixedWallClock final : public drawlog::WallClock {
public:
    FixedWallClock() = default;
    explicit FixedWallClock(const drawlog::LocalTime& at) : time(at) {}
    drawlog::LocalTime now() override { return time; }
    drawlog::LocalTime time{2026, 5, 1, 14, 3, 9, 480};
};

inline const std::string kBom = "\xEF\xBB\xBF";
inline const std::string kHeaderLine = std::string(drawlog::kHeader) + "\r\n";

// The lines as the log writes them: each line's text (its eleven fields, to which `more`
// adds the empty seed, table and position) with its check value, chained from `previous`.
inline std::string chainedLines(const std::vector<std::string>& texts,
                                std::string previous = std::string(drawlog::kChainStart),
                                const std::string& more = ",,,") {
    std::string lines;
    for (const std::string& text : texts) {
        previous = drawlog::checkValue(previous, text + more);
        lines += text + more + "," + previous + "\r\n";
    }
    return lines;
}

}  // namespace rotafor::testing
