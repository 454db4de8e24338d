/*
 * Turns a log's entries into a PeopleHistory: each line whose people fields parse goes into lines
 * in order, and each draw-of-people win goes into standing until an undo carrying its draw number
 * takes it back. Undone wins are only flagged during the pass and dropped afterwards, so the
 * standing list keeps the log's order.
 */
#include "records/roster/people_history.h"

#include <algorithm>

#include "records/draw_log.h"

namespace rotafor::roster {

PeopleHistory peopleHistory(const std::vector<drawlog::Entry>& entries) {
    PeopleHistory history;
    std::unordered_map<std::int64_t, std::size_t> standingAt;  // draw number → index
    std::vector<bool> undone;
    for (const drawlog::Entry& entry : entries) {
        const auto people = parsePeopleLine(entry);
        if (people) {
            history.lines.push_back(*people);
        }
        if (entry.kind == drawlog::Kind::Undo) {
            // Whoever wrote the undo (an absent winner, an undone round, the undo of the last
            // win in 中奖记录), it names the win by its number.
            if (const auto it = standingAt.find(entry.drawNumber); it != standingAt.end()) {
                undone[it->second] = true;
                standingAt.erase(it);
            }
            continue;
        }
        if (entry.kind != drawlog::Kind::Win || !people ||
            people->people.kind != PeopleLineKind::Draw) {
            continue;
        }
        // undone holds one flag per standing entry, in step with it, so the index found here also
        // indexes the flag.
        standingAt[entry.drawNumber] = history.standing.size();
        undone.push_back(false);
        history.standing.push_back({entry.slot, entry.prizeName, people->people.person, entry.time,
                                    people->people.round, entry.drawNumber});
    }
    // Compacts in place: standing [A, B, C] with B undone becomes [A, C], order kept.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < history.standing.size(); ++i) {
        if (!undone[i]) {
            history.standing[kept++] = std::move(history.standing[i]);
        }
    }
    history.standing.resize(kept);
    return history;
}

PeopleHistory peopleHistory(std::string_view logContent) {
    return peopleHistory(drawlog::parse(logContent));
}

// stable_sort keeps the drawn order among winners of the same slot.
std::vector<StandingWinner> receiptOrder(std::vector<StandingWinner> standing) {
    std::stable_sort(
        standing.begin(), standing.end(),
        [](const StandingWinner& a, const StandingWinner& b) { return a.slot < b.slot; });
    return standing;
}

std::unordered_map<std::string, PeopleFields> peopleByIdentity(const PeopleHistory& history) {
    std::unordered_map<std::string, PeopleFields> people;
    for (const PeopleLine& line : history.lines) {
        people.emplace(drawlog::identity(line.entry), line.people);
    }
    return people;
}

}  // namespace rotafor::roster
