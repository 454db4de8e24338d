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
#include "records/roster/people_replay.h"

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
    std::size_t draws = 0;                   // win lines
    std::size_t lines = 0;                   // lines that are entries
    std::vector<Finding> problems;           // in the order of the log
    std::vector<std::size_t> oldLines;       // written by older versions: nothing to replay
    std::vector<std::size_t> unreplayable;   // wins written later (补记) without their draw
    std::size_t peopleReplayed = 0;          // winners of a draw of people drawn again
    std::vector<std::size_t> rosterNotHere;  // winners of a draw of people from a roster that
                                             // is not here: not replayable here
    std::string head;                        // the last line's check value, or empty
    bool holds() const { return problems.empty(); }
};

// `counts`, where given, are the win counts of the results file (slots 1..8). The rounds of a
// draw of people are drawn again from `roster` where it is the one their lines name.
Verification verifyLog(std::string_view content,
                       const std::optional<std::array<double, draw::kSlotCount>>& counts,
                       const roster::ReplayRoster* roster = nullptr);

// The same for the log at `path`; an error when it cannot be read (a missing log too).
std::error_code verifyLogFile(const std::string& path,
                              const std::optional<std::array<double, draw::kSlotCount>>& counts,
                              Verification& verification,
                              const roster::ReplayRoster* roster = nullptr);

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
ChainHead chainHead(const std::vector<Entry>& entries);
// The same for the log at `path` (a missing log: no lines).
std::error_code readChainHead(const std::string& path, ChainHead& head);

// "链首 0123456789abcdef，共 N 行记录", as the windows show it; the log at `path` read.
std::string chainHeadText(const ChainHead& head);
std::string chainHeadText(const std::string& path);

// Whether designated results (Shift+Q) were possible during the event the log holds, and how
// many wins were designated. `disabledNow` is the switch as it is stored now: it held all
// along when the log has no line switching it.
struct DesignatedUse {
    bool possible = true;
    std::size_t count = 0;
};
DesignatedUse designatedUse(const std::vector<Entry>& entries, bool disabledNow);

}  // namespace rotafor::drawlog
