#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/draw_log.h"
#include "records/roster/roster.h"

// The draw log's lines of a draw of people. They are lines of the kinds the log already has,
// so every reader counts them as it counts the wheel's: a winner is a 中奖 line (one per
// winner, each with its own 序号), an undone round is one 撤销 line per winner, an absent
// winner is the 撤销 of that person's win, and an import of the roster is a 设置 line that
// changes nothing else (原因 "导入名单", the stored mode and numbers). 种子 is the round's seed
// (a redrawn seat: the seed of the redraw) and 位置 the winner's seat in the round, 1-based.
//
// Seven fields follow the fifteen, read and ignored by readers of fifteen fields:
//   16 名单: "名单" (a winner or an undone winner), "弃奖" (an absent winner's 撤销) or
//      "导入" (the import's 设置 line); empty or missing on every line of the wheel
//   17 姓名, 18 工号, 19 部门: the person (empty on an import line)
//   20 轮次: the round, counted from 1 over the event; a redrawn seat keeps its round's number
//   21 人数: the people of the roster (an import line only)
//   22 名单摘要: the SHA-256 of `名单.csv` the round drew from, or the import made
// The 校验 of such a line covers the whole line but itself: fields 1..14, a comma, fields
// 16..22. Lines of the wheel stay as they are.
namespace rotafor::roster {

inline constexpr std::string_view kImportReason = "导入名单";

enum class PeopleLineKind { Draw, Forfeit, Import };

struct PeopleFields {
    PeopleLineKind kind = PeopleLineKind::Draw;
    Person person;
    std::int64_t round = 0;            // 0 on an import line
    std::optional<std::size_t> count;  // an import line only
    std::string digest;                // 64 lower-case hex digits
    friend bool operator==(const PeopleFields&, const PeopleFields&) = default;
};

struct PeopleLine {
    drawlog::Entry entry;
    PeopleFields people;
    friend bool operator==(const PeopleLine&, const PeopleLine&) = default;
};

// Fields 16..22 as they stand in the line.
std::string peopleFieldsText(const PeopleFields& people);
// What the line's 校验 covers: every field but 校验.
std::string checkedText(const PeopleLine& line);
// Gives the line its check value after a line whose value is `previous`.
void chain(PeopleLine& line, std::string_view previous);
// The whole line with its CR LF.
std::string formatLine(const PeopleLine& line);
// A line of a draw of people (without its line end); nothing for a wheel line and for a line
// whose people fields do not fit its kind.
std::optional<PeopleLine> parsePeopleLine(std::string_view line);
// The same for a line the log's reader gave (its fields after 校验 in `people`).
std::optional<PeopleLine> parsePeopleLine(const drawlog::Entry& entry);
// The line as the log's writer takes it: the people fields in `people`.
drawlog::Entry toEntry(const PeopleLine& line);

// The lines, ready to be chained: `base` holds 序号, 时间, 奖项, 方式, 剩余数量, the prize's
// name, value and numbers as for a win of the wheel.
PeopleLine winnerLine(drawlog::Entry base, const Person& person, std::int64_t round,
                      std::uint32_t seed, std::int64_t seat, const std::string& digest);
// `win` is the winner's line; `reason` the operator's reason of an undo; `stockLeft` the
// prize's stock once the win is taken back (quantity mode).
PeopleLine undoLine(const PeopleLine& win, std::string time, std::string reason,
                    std::optional<std::int64_t> stockLeft);
PeopleLine forfeitLine(const PeopleLine& win, std::string time,
                       std::optional<std::int64_t> stockLeft);
// `lastDrawNumber` as a settings line has it; mode and numbers those stored now.
PeopleLine importLine(std::int64_t lastDrawNumber, std::string time, draw::DrawMode mode,
                      const draw::PrizeTable& stored, std::size_t count, const std::string& digest);

}  // namespace rotafor::roster
