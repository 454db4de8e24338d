#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/draw_log.h"
#include "records/roster/people_ledger.h"
#include "records/roster/people_log.h"
#include "records/roster/roster.h"

// The rounds of a draw of people drawn again from the log's lines and the roster they name:
// what `--verify-log` does with them.
namespace rotafor::roster {

// The roster the rounds are drawn again from: 名单.csv's people and its digest.
struct ReplayRoster {
    std::vector<Person> people;
    std::string digest;
};

class PeopleReplay {
public:
    // Without a roster every round is one "not replayable here".
    explicit PeopleReplay(const ReplayRoster* roster) : roster_(roster) {}

    // Line `n` of the log, in order (every entry, the wheel's too).
    void add(std::size_t n, const drawlog::Entry& entry);
    // After the last line.
    void finish();

    struct Mismatch {
        std::size_t line = 0;
        std::string expected;  // the person the seed draws
        std::string found;     // the person the line names
    };
    std::vector<Mismatch> mismatches;
    std::vector<std::size_t> notHere;  // lines of a roster that is not here
    std::size_t replayed = 0;          // winner lines drawn again and found as they stand

private:
    struct Pending {
        std::vector<std::pair<std::size_t, PeopleLine>> lines;
        std::vector<Person> winnersBefore;
        std::vector<Person> forfeitedBefore;
    };
    void flush();
    // The winner's line into the ledger, with the person the seed drew where given.
    void hold(PeopleLine line, const Person* drawn);
    void redraw(std::size_t n, const PeopleLine& line);
    bool replayable(const std::vector<std::size_t>& lines, const std::string& digest);

    const ReplayRoster* roster_;
    PeopleLedger ledger_;
    std::optional<Pending> pending_;
};

}  // namespace rotafor::roster
