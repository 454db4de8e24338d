/*
 * Replays log lines into the ledger: held_ keeps draw-of-people wins by draw number, forfeited_
 * keeps per slot the people whose undo was a forfeit, and lastRound_ keeps the highest round seen.
 * A clearing empties wins and forfeits but keeps lastRound_, and any undo drops its number's win
 * whatever fields it has.
 */
#include "records/roster/people_ledger.h"

#include <algorithm>

namespace rotafor::roster {

void PeopleLedger::add(const drawlog::Entry& entry) {
    if (entry.kind == drawlog::Kind::Clear) {
        held_.clear();
        for (auto& people : forfeited_) {
            people.clear();
        }
        return;
    }
    const auto line = parsePeopleLine(entry);
    if (line) {
        // Every parsed people line raises lastRound_, undos included; an import's round is always
        // 0, so it changes nothing.
        lastRound_ = std::max(lastRound_, line->people.round);
    }
    if (entry.kind == drawlog::Kind::Undo) {
        held_.erase(entry.drawNumber);
        // A forfeit is kept only for slots 1..kSlotCount, at index slot - 1; other slots still
        // lose their win above.
        if (line && line->people.kind == PeopleLineKind::Forfeit && entry.slot >= 1 &&
            entry.slot <= draw::kSlotCount) {
            forfeited_[static_cast<std::size_t>(entry.slot - 1)].push_back(line->people.person);
        }
        return;
    }
    if (entry.kind == drawlog::Kind::Win && line && line->people.kind == PeopleLineKind::Draw) {
        held_[entry.drawNumber] = *line;
    }
}

std::vector<Person> PeopleLedger::winners() const {
    std::vector<Person> people;
    people.reserve(held_.size());
    for (const auto& [number, line] : held_) {
        people.push_back(line.people.person);
    }
    return people;
}

const std::vector<Person>& PeopleLedger::forfeited(int slot) const {
    static const std::vector<Person> kNone;
    if (slot < 1 || slot > draw::kSlotCount) {
        return kNone;
    }
    return forfeited_[static_cast<std::size_t>(slot - 1)];
}

std::vector<PeopleLine> PeopleLedger::seats(std::int64_t round) const {
    std::vector<PeopleLine> lines;
    for (const auto& [number, line] : held_) {
        if (line.people.round == round) {
            lines.push_back(line);
        }
    }
    // Seats without a position sort as 0, that is first; std::sort does not keep the order of
    // equal positions.
    std::sort(lines.begin(), lines.end(), [](const PeopleLine& a, const PeopleLine& b) {
        return a.entry.position.value_or(0) < b.entry.position.value_or(0);
    });
    return lines;
}

std::int64_t PeopleLedger::lastHeldRound() const {
    std::int64_t round = 0;
    for (const auto& [number, line] : held_) {
        round = std::max(round, line.people.round);
    }
    return round;
}

}  // namespace rotafor::roster
