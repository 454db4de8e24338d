#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/roster/people_log.h"

// What a draw log says of people: every line of a draw of people, and the winners who stand
// (neither undone nor absent), as the records and their exports show them.
namespace rotafor::roster {

struct StandingWinner {
    int slot = 0;
    std::string prizeName;  // as the prize was called when the winner was drawn
    Person person;
    std::string time;  // of the win, as the log has it
    std::int64_t round = 0;
    std::int64_t drawNumber = 0;
};

struct PeopleHistory {
    std::vector<PeopleLine> lines;  // every people line, in the log's order
    // The winners whose wins were not taken back (by an undo or as absent), in the log's
    // order. A clearing gives the prizes' stock back but not the prizes handed out: its
    // winners stand.
    std::vector<StandingWinner> standing;
    bool empty() const { return lines.empty(); }
};

// The people of a log's entries, in the log's order (the lines the results file still keeps
// included). A wheel-only log gives an empty history.
PeopleHistory peopleHistory(const std::vector<drawlog::Entry>& entries);
// The same from a log's content (UTF-8 with or without its mark, or GBK).
PeopleHistory peopleHistory(std::string_view logContent);

// The standing winners as the receipt list has them: by prize in slot order, then in the
// order they were drawn.
std::vector<StandingWinner> receiptOrder(std::vector<StandingWinner> standing);

// The people fields of every people line, by the line's drawlog::identity().
std::unordered_map<std::string, PeopleFields> peopleByIdentity(const PeopleHistory& history);

}  // namespace rotafor::roster
