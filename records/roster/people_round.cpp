/*
 * Turns a roster's records into what the draw of one prize needs, and replays a logged round.
 * identity() gives each person a key. standings() and positionsOf() match people against the
 * roster by that key through hash sets. replayRound() passes the standings to draw::eligiblePeople
 * and turns the positions that draw::drawSeats picks back into roster entries. Every result is
 * indexed by roster position, so a position has meaning only for the roster it was computed from.
 */
#include "records/roster/people_round.h"

#include <unordered_set>

namespace rotafor::roster {

std::string identity(const Person& person) {
    // The # and @ prefixes keep a 工号 key apart from a name key. The \x1F between name and
    // department keeps name "ab" with department "c" apart from name "a" with department "bc".
    return person.id.empty() ? "@" + person.name + '\x1F' + person.department : "#" + person.id;
}

std::vector<draw::PersonStanding> standings(const std::vector<Person>& roster,
                                            const std::vector<Person>& winners,
                                            const std::vector<Person>& forfeited) {
    std::unordered_set<std::string> won;
    for (const Person& person : winners) {
        won.insert(identity(person));
    }
    std::unordered_set<std::string> gaveUp;
    for (const Person& person : forfeited) {
        gaveUp.insert(identity(person));
    }
    // Entries with one identity, such as a person listed twice, get the same standing, and empty
    // lists leave every flag false.
    std::vector<draw::PersonStanding> result(roster.size());
    for (std::size_t i = 0; i < roster.size(); ++i) {
        const std::string key = identity(roster[i]);
        result[i].won = won.contains(key);
        result[i].forfeited = gaveUp.contains(key);
    }
    return result;
}

std::vector<std::size_t> positionsOf(const std::vector<Person>& roster,
                                     const std::vector<Person>& people) {
    std::unordered_set<std::string> wanted;
    for (const Person& person : people) {
        wanted.insert(identity(person));
    }
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < roster.size(); ++i) {
        if (wanted.contains(identity(roster[i]))) {
            positions.push_back(i);
        }
    }
    return positions;
}

std::vector<Person> replayRound(const std::vector<Person>& roster,
                                const std::vector<Person>& earlierWinners,
                                const std::vector<Person>& forfeited, bool repeatWins,
                                std::size_t seats, std::uint32_t seed) {
    const auto eligible =
        draw::eligiblePeople(standings(roster, earlierWinners, forfeited), repeatWins);
    std::vector<Person> winners;
    // Each drawn position indexes `roster`, so the winners come out in draw order as roster
    // entries.
    for (const std::size_t position : draw::drawSeats(eligible, seats, seed)) {
        winners.push_back(roster[position]);
    }
    return winners;
}

}  // namespace rotafor::roster
