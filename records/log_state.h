#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "records/draw_log.h"

namespace rotafor::drawlog {

// What the records need of the draw log, kept line by line so that no action reads the log
// again: the highest number given, the net wins since the last clearing, the wins an undo
// can take back, the chain's head, how the log ends, and its last lines for display.
struct LogState {
    std::int64_t lastNumber = 0;
    std::array<std::int64_t, draw::kSlotCount> netWins{};  // since the last clearing
    std::vector<Entry> undoable;  // wins since the last clearing not yet taken back, in order
    std::deque<Entry> recent;     // the last lines, oldest first
    std::vector<std::size_t> unreadableLines;  // as the log was read whole
    std::string chainHead;                     // the last line's 校验 (empty when it has none)
    std::size_t entries = 0;                   // lines that are entries
    // The lines of a draw of people (with fields after 校验), the undos and the clearings, in
    // order: what a draw of people needs to know who holds a win.
    std::vector<Entry> people;
    LogEnd end;  // the log's mark once these lines were read or written
    std::size_t size() const { return static_cast<std::size_t>(end.mark.size); }

    // One line more at the log's end.
    void add(Entry entry);
    // The same, leaving the last lines for display alone.
    void count(Entry entry);
};

// The state of a log read whole.
LogState stateOf(ParsedLog&& log, const FileMark& mark);

// The last win of `slot` (any slot when 0) after the last clearing not yet taken back, in
// the log of `state` followed by `later` lines.
std::optional<Entry> lastUndoable(const LogState& state, const std::vector<Entry>& later,
                                  int slot = 0);

}  // namespace rotafor::drawlog
