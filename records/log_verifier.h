#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "draw/draw_records.h"
#include "records/draw_log.h"

// Replays a draw log as a witness would: every line's check value must follow from the line
// before, every drawn win must come out of its seed and table again, every table must follow
// from the lines before it, and the counts of the results file must be the log's.
namespace rotafor::drawlog {

struct Finding {
    std::size_t line = 0;  // 1-based line of the log; 0: the results file
    std::string what;      // what is wrong, in Chinese
    std::string expected;  // may be empty
    std::string found;     // may be empty
};

struct Verification {
    std::size_t draws = 0;                  // win lines
    std::size_t lines = 0;                  // lines that are entries
    std::vector<Finding> problems;          // in the order of the log
    std::vector<std::size_t> oldLines;      // written by older versions: nothing to replay
    std::vector<std::size_t> unreplayable;  // wins written later (补记) without their draw
    std::string head;                       // the last line's check value, or empty
    bool holds() const { return problems.empty(); }
};

// `counts`, where given, are the win counts of the results file (slots 1..8).
Verification verifyLog(std::string_view content,
                       const std::optional<std::array<double, draw::kSlotCount>>& counts);

// The result in Chinese: one line per problem ("第 N 行：…，应为 …，实为 …"), the old lines,
// then the summary ("共 N 次抽奖，全部复核无误" or how many did not hold).
std::string verificationText(const Verification& verification);

// The chain's head: the check value of the log's last line and the number of lines, what
// a witness notes on the night to compare with the log later.
struct ChainHead {
    std::string check;  // 16 hex digits; empty when no line carries one
    std::size_t lines = 0;
};
ChainHead chainHead(std::string_view content);
// The same for the log at `path` (a missing log: no lines).
std::error_code readChainHead(const std::string& path, ChainHead& head);

// Whether designated results (Shift+Q) were possible during the event the log holds, and how
// many wins were designated. `disabledNow` is the switch as it is stored now: it held all
// along when the log has no line switching it.
struct DesignatedUse {
    bool possible = true;
    std::size_t count = 0;
};
DesignatedUse designatedUse(const std::vector<Entry>& entries, bool disabledNow);

// The reasons of the 设置 lines of the fair-draw switch.
inline constexpr std::string_view kDesignatedDisabledReason = "禁用指定结果";
inline constexpr std::string_view kDesignatedAllowedReason = "允许指定结果";
// The reason of a 设置 line of the prize settings.
inline constexpr std::string_view kPrizeSettingsReason = "奖项设置";

}  // namespace rotafor::drawlog
