#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "draw/draw_records.h"

// The draw log `中奖记录.csv`: one line per recorded win and one per undo, appended, never
// rewritten. UTF-8 with a byte order mark so that spreadsheet programs read it as it is.
namespace rotafor::drawlog {

inline constexpr std::string_view kFileName = "中奖记录.csv";
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Columns after 记录 came later: lines of older logs end there and are read all the same.
inline constexpr std::string_view kHeader =
    "序号,时间,奖项,方式,剩余数量,指定结果,记录,奖品名称,奖品价值,原因";

struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int utcOffsetMinutes = 0;  // east of UTC, +480 for China
};

// The local date and time of the log lines. Tests replace it.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual LocalTime now() = 0;
};

class SystemWallClock final : public WallClock {
public:
    LocalTime now() override;
};

// "2026-05-01T14:03:09"
std::string isoText(const LocalTime& time);

enum class Kind { Win, Undo };

struct Entry {
    Kind kind = Kind::Win;
    int drawNumber = 0;  // an undo carries the number of the win it takes back
    std::string time;
    int slot = 0;  // 1..8
    draw::DrawMode mode = draw::DrawMode::Quantity;
    std::optional<std::int64_t> stockLeft;  // quantity mode only
    bool designated = false;
    std::string prizeName{};   // as the prize was called when the line was written
    std::string prizeValue{};  // may be empty
    std::string reason{};      // an undo's reason, as the operator gave it
    friend bool operator==(const Entry&, const Entry&) = default;
};

// One line with its CR LF.
std::string formatLine(const Entry& entry);
// The entries of a log's content; the mark, the header and lines that are not entries are
// skipped.
std::vector<Entry> parse(std::string_view content);

// Appends one line to the log at `path` (a missing or empty log first gets the mark and the
// header) and waits until it is on the disk.
std::error_code append(const std::string& path, const Entry& entry);
// Reads the log; a missing log is an empty one.
std::error_code read(const std::string& path, std::vector<Entry>& entries);

// The number the next win gets.
int nextDrawNumber(const std::vector<Entry>& entries);
// The last win not yet taken back.
std::optional<Entry> lastUndoable(const std::vector<Entry>& entries);
// Wins per slot less the undone ones.
std::array<int, draw::kSlotCount> netWins(const std::vector<Entry>& entries);

}  // namespace rotafor::drawlog
