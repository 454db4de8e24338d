#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "draw/draw_records.h"
#include "records/draw_log.h"
#include "records/roster/people_log.h"
#include "records/roster/roster.h"

// Who holds which win of a draw of people, line by line of the log: the wins not taken back,
// the people who gave each prize up, and the rounds.
namespace rotafor::roster {

class PeopleLedger {
public:
    // One line of the log, in order. A wheel's win is no concern of the ledger; any undo
    // (also one without people fields) takes back the win of its number; a clearing ends
    // every win and forfeit, but not the round numbering.
    void add(const drawlog::Entry& entry);

    // The people holding a win of any prize.
    std::vector<Person> winners() const;
    // The people who gave `slot` (1..8) up.
    const std::vector<Person>& forfeited(int slot) const;
    // The wins of `round` held now, by seat.
    std::vector<PeopleLine> seats(std::int64_t round) const;
    // The highest round that still has a seat held; 0: none.
    std::int64_t lastHeldRound() const;
    // The highest round of any line, clearings notwithstanding.
    std::int64_t lastRound() const { return lastRound_; }

private:
    std::map<std::int64_t, PeopleLine> held_;  // by draw number
    std::array<std::vector<Person>, draw::kSlotCount> forfeited_;
    std::int64_t lastRound_ = 0;
};

}  // namespace rotafor::roster
