#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/types.h>

#include "draw/candidate_list.h"
#include "draw/draw_records.h"
#include "records/log_check.h"

// The draw log `中奖记录.csv`: one line per recorded win, per undo and per clearing of the
// results, appended, never rewritten. A new log is UTF-8 with a byte order mark so that
// spreadsheet programs read it as it is; a log a spreadsheet saved in GBK stays GBK.
//
// A line: 序号,时间,奖项,方式,剩余数量,指定结果,记录,补记,奖品名称,奖品价值,原因 with CR LF,
// for example
//   12,2026-05-01 14:03:09+08:00,3,数量,4,否,中奖,,电饭煲,399,
//   12,2026-05-01 14:05:40+08:00,3,数量,5,否,撤销,,电饭煲,399,主持人按错了
//   12,2026-05-01 14:06:00+08:00,,,,,清空,,,,
//   13,2026-05-01 14:07:12+08:00,2,概率,,是,中奖,补记,"音箱, 蓝牙",,
// 序号: a win's draw number; an undo carries the number of the win it takes back; a clearing
// the number of the last win before it (0: none). 补记: the line was written later than its
// time says, because the log could not take it then. The prize's name and value are those of
// the moment the line was made; 原因 is an undo's reason. Lines of seven or eight fields (logs
// written before these fields; their times "2026-05-01T14:03:09", with no offset) are read
// too, and so are fields after the eleventh.
//
// Four fields follow: 种子,奖项数量表,位置,校验. 种子 is the value the draw generator was seeded
// with for a win (empty for a designated win and every other line); 奖项数量表 the eight prize
// numbers the candidates were built from, "1/2/4/8/10/15/20/50" (a settings line: the new stored
// numbers); 位置 the drawn 1-based position in the candidates; 校验 the line's check value
// (records/log_check.h) over the previous line's value and this line up to the comma before it.
// Two more kinds: 设置, a change of the prize numbers or the draw mode or of whether designated
// results are allowed (奖项 empty, 方式 the new mode, 原因 what changed, 序号 the last draw number
// given); 接续, the first line of a log a new event started (序号 0, 原因 the archive's file
// name, chained from the archive's last check value). An entry with none of the four fields is
// written as the eleven fields of older versions.
namespace rotafor::drawlog {

inline constexpr std::string_view kFileName = "中奖记录.csv";
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kHeader =
    "序号,时间,奖项,方式,剩余数量,指定结果,记录,补记,奖品名称,奖品价值,原因,种子,奖项数量表,位置,"
    "校验";
// The log is read whole at start-up and when it was changed by others; beyond this size it
// is no longer read (a season of draws stays far below it). From kFileNearlyFull on the
// operator is asked to start a new event.
inline constexpr std::size_t kFileLimit = std::size_t{64} << 20;
inline constexpr std::size_t kFileNearlyFull = kFileLimit / 10 * 9;
// Draw numbers above this are not believed: numbering never comes near a wrap.
inline constexpr std::int64_t kMaxDrawNumber = 999'999'999'999;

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

enum class Kind { Win, Undo, Clear, Settings, Link };

// The reasons of 设置 lines: a save in 奖项设置, the fair-draw switch.
inline constexpr std::string_view kPrizeSettingsReason = "奖项设置";
inline constexpr std::string_view kDesignatedDisabledReason = "禁用指定结果";
inline constexpr std::string_view kDesignatedAllowedReason = "允许指定结果";

struct Entry {
    Kind kind = Kind::Win;
    std::int64_t drawNumber = 0;  // see 序号 above
    std::string time;
    int slot = 0;  // 1..8; 0 for a clearing
    draw::DrawMode mode = draw::DrawMode::Quantity;
    std::optional<std::int64_t> stockLeft;  // quantity mode only
    bool designated = false;
    bool late = false;         // 补记
    std::string prizeName{};   // as the prize was called when the line was written
    std::string prizeValue{};  // may be empty
    std::string reason{};      // an undo's reason, as the operator gave it
    std::optional<std::uint32_t> seed{};
    std::optional<draw::PrizeTable> table{};
    std::optional<std::int64_t> position{};
    std::string check{};  // 16 hex, empty on old lines
    // The fields after 校验 as they stand in the line (a draw of people's, see
    // records/roster/people_log.h), without the comma before them; the check value covers them
    // too. Empty on the wheel's lines.
    std::string people{};
    friend bool operator==(const Entry&, const Entry&) = default;
};

// One line with its CR LF.
std::string formatLine(const Entry& entry);
// The line's text that its check value covers: every field before 校验, without the comma
// before it.
std::string checkedText(const Entry& entry);
// Gives `entry` its check value after a line whose value is `previous`.
void chain(Entry& entry, std::string_view previous);
// "1/2/4/8/10/15/20/50", and back (nothing unless eight whole numbers).
std::string tableText(const draw::PrizeTable& table);
std::optional<draw::PrizeTable> parseTable(std::string_view text);
// What makes an entry the same action wherever it is written: the log, or the results file
// while the log cannot take it.
std::string identity(const Entry& entry);
// The entry of one line (without its line end), or nothing when it is not one.
std::optional<Entry> parseLine(std::string_view line);

// Which file the log is and how far it reaches: a log changed by anyone but this program
// (appended, cut, edited, replaced) no longer has the mark it had.
struct FileMark {
    std::uint64_t device = 0;  // the volume's serial number on Windows
    std::uint64_t inode = 0;   // the file index on Windows
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    friend bool operator==(const FileMark&, const FileMark&) = default;
};
// The mark of the file at `path` (links followed, as the log is opened), or nothing.
std::optional<FileMark> markOf(const std::string& path);

// Whether a log's bytes are GBK: not when it starts with the byte order mark; else the
// lines that are whole (they have their line end) and not plain ASCII among its first
// 64 KiB decide, by most; a last line cut in the middle of a character decides nothing.
bool isGbk(std::string_view content);

struct ParsedLog {
    std::vector<Entry> entries;
    // 1-based numbers of the lines that are neither entries, the header nor empty.
    std::vector<std::size_t> unreadableLines;
    bool gbk = false;       // the content was not UTF-8 and was read as GBK
    bool lineEnded = true;  // the content is empty or its last line has its line end
};
// The entries of a log's content (UTF-8 with or without a byte order mark, or GBK).
ParsedLog parseLog(std::string_view content);
std::vector<Entry> parse(std::string_view content);
// The log's content as UTF-8 without its byte order mark (a GBK log decoded; `gbk` says so).
std::string utf8Content(std::string_view content, bool* gbk = nullptr);
// The check value a line appended to the log `content` chains from: that of its last entry,
// or the start of a chain when that entry has none or there is none.
std::string lastCheck(std::string_view content);

// Reads the log; a missing log is an empty one. Nothing is told to the ignored-file
// listener: the caller tells what the log's state means.
std::error_code readLog(const std::string& path, ParsedLog& log);
// The same, with the mark of the file as read.
std::error_code readLog(const std::string& path, ParsedLog& log, FileMark& mark);
std::error_code read(const std::string& path, std::vector<Entry>& entries);

// The whole lines among the last `length` bytes of the log, as UTF-8 with the byte order
// mark in front whatever the log's encoding (parseLog reads them so); for a log too large to
// be read whole.
std::error_code readTail(const std::string& path, std::size_t length, std::string& tail);
// How far back from its end a log is read for the check value its next line chains from:
// many lines, however long they are.
inline constexpr std::size_t kChainSearchLength = std::size_t{64} << 10;

// How the log at `mark` ends, as the caller knows it from its own reading and writing.
struct LogEnd {
    FileMark mark;
    bool gbk = false;
    bool lineEnded = true;                             // the last line has its line end
    std::string lastCheck = std::string(kChainStart);  // what the next line chains from
};

// Appends the lines to the log at `path` in the log's own encoding (a missing or empty log
// first gets the mark and the header; a last line without its line end gets one first) and
// waits until they are on the disk. Each line gets its check value chained from the line
// before it, but a 接续 line that has one keeps it. Where the log still has the mark of `end`,
// its end is taken from there; else its first bytes and its last lines are read, whatever its
// size.
// Afterwards `end` holds the log's end once the lines are on the disk, or nothing when the
// log was not as `end` said or the lines may not all be there.
std::error_code append(const std::string& path, const std::vector<Entry>& entries,
                       std::optional<LogEnd>& end);
std::error_code append(const std::string& path, const std::vector<Entry>& entries);
std::error_code append(const std::string& path, const Entry& entry);

// The entries after the last clearing.
std::vector<Entry> sinceLastClear(const std::vector<Entry>& entries);
// The number the next win gets.
std::int64_t nextDrawNumber(const std::vector<Entry>& entries);
// The last win after the last clearing not yet taken back.
std::optional<Entry> lastUndoable(const std::vector<Entry>& entries);
// Wins per slot less the undone ones, since the last clearing.
std::array<std::int64_t, draw::kSlotCount> netWins(const std::vector<Entry>& entries);

}  // namespace rotafor::drawlog
