/*
 * Keeps a running LogState of the draw log. add puts a line in the recent window and counts it;
 * count raises the highest number, moves the chain head and updates the per-slot net wins and the
 * undoable wins, which a clearing resets. stateOf builds the state from a whole parsed log, and
 * lastUndoable looks through later lines before the state's own undoable wins.
 */
#include "records/log_state.h"

#include <algorithm>
#include <set>

namespace rotafor::drawlog {
namespace {

constexpr std::size_t kRecentLines = 16;

}  // namespace

void LogState::add(Entry entry) {
    if (recent.size() == kRecentLines) {
        recent.pop_front();
    }
    recent.push_back(entry);
    count(std::move(entry));
}

void LogState::count(Entry entry) {
    lastNumber = std::max(lastNumber, entry.drawNumber);
    chainHead = entry.check;
    ++entries;
    // Undos and clearings join people even without fields after 校验, since a draw of people needs
    // them to know who still holds a win.
    if (!entry.people.empty() || entry.kind == Kind::Clear || entry.kind == Kind::Undo) {
        people.push_back(entry);
    }
    if (entry.kind == Kind::Clear) {
        netWins = {};
        undoable.clear();
        return;
    }
    if ((entry.kind != Kind::Win && entry.kind != Kind::Undo) || entry.slot < 1 ||
        entry.slot > draw::kSlotCount) {
        return;  // a settings or link line counts nothing
    }
    if (entry.kind == Kind::Win) {
        ++netWins[static_cast<size_t>(entry.slot - 1)];
        undoable.push_back(std::move(entry));
        return;
    }
    --netWins[static_cast<size_t>(entry.slot - 1)];
    // Removes the latest win with the undo's draw number; std::next(taken).base() is the forward
    // iterator at that element. An unmatched undo still lowers the net count.
    const auto taken = std::find_if(undoable.rbegin(), undoable.rend(), [&entry](const Entry& w) {
        return w.drawNumber == entry.drawNumber;
    });
    if (taken != undoable.rend()) {
        undoable.erase(std::next(taken).base());
    }
}

LogState stateOf(ParsedLog&& log, const FileMark& mark) {
    LogState state;
    const size_t shown = std::min(log.entries.size(), kRecentLines);
    // The window is filled here from the last 16 entries, before count moves them out, so count
    // rather than add is used below.
    state.recent.assign(log.entries.end() - static_cast<std::ptrdiff_t>(shown), log.entries.end());
    for (Entry& entry : log.entries) {
        state.count(std::move(entry));
    }
    state.end.mark = mark;
    state.end.gbk = log.gbk;
    state.end.lineEnded = log.lineEnded;
    state.end.lastCheck = state.chainHead.empty() ? std::string(kChainStart) : state.chainHead;
    state.unreadableLines = log.unreadableLines;
    return state;
}

std::optional<Entry> lastUndoable(const LogState& state, const std::vector<Entry>& later,
                                  int slot) {
    std::set<std::int64_t> undone;
    // Newest first: an undo marks its draw number as taken back, and a clearing ends the search
    // because nothing before it can be undone.
    for (auto it = later.rbegin(); it != later.rend(); ++it) {
        if (it->kind == Kind::Clear) {
            return std::nullopt;
        }
        if (it->kind == Kind::Undo) {
            undone.insert(it->drawNumber);
        } else if (it->kind == Kind::Win && undone.count(it->drawNumber) == 0 &&
                   (slot == 0 || it->slot == slot)) {
            return *it;
        }
    }
    for (auto it = state.undoable.rbegin(); it != state.undoable.rend(); ++it) {
        if (undone.count(it->drawNumber) == 0 && (slot == 0 || it->slot == slot)) {
            return *it;
        }
    }
    return std::nullopt;
}

}  // namespace rotafor::drawlog
