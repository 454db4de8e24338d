#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/people_draw.h"
#include "records/roster/roster.h"

// The roster's people as the draw of one prize sees them, from what the records say: who holds
// a win, who gave this prize up. People are matched across rosters and log lines by identity(),
// so a new import between rounds leaves winners winners.
namespace rotafor::roster {

// The 工号 when there is one, else the name with the department.
std::string identity(const Person& person);

// By roster position: whether the person is one of `winners` (wins not taken back, of any
// prize) or of `forfeited` (弃奖 of the prize being drawn). The order of both lists is of no
// account.
std::vector<draw::PersonStanding> standings(const std::vector<Person>& roster,
                                            const std::vector<Person>& winners,
                                            const std::vector<Person>& forfeited);

// Every roster position holding one of `people` (by identity), ascending: the seats of a
// round as the draw of one absent winner's seat leaves them out.
std::vector<std::size_t> positionsOf(const std::vector<Person>& roster,
                                     const std::vector<Person>& people);

// A round drawn again from what its log lines keep: the roster, the winners and forfeits before
// it, whether the prize allows earlier winners, the number of winners it gave and its seed.
// Gives the winners in the order drawn. The first k seats of a round do not depend on how many
// seats follow, so a round that drew fewer than its size is replayed with the number it drew.
std::vector<Person> replayRound(const std::vector<Person>& roster,
                                const std::vector<Person>& earlierWinners,
                                const std::vector<Person>& forfeited, bool repeatWins,
                                std::size_t seats, std::uint32_t seed);

}  // namespace rotafor::roster
