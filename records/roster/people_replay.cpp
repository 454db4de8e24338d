/*
 * Checks a log's people rounds by drawing them again from the roster with their seeds. add() sees
 * every log line in order. Winner lines that continue one another gather into a pending round,
 * along with a snapshot of the winners and forfeits before it. A winner line of a round already
 * seen is taken as a redraw, and any other line goes straight into the ledger. flush() and
 * redraw() count matches in `replayed` and record mismatches or unreplayable lines, and hold()
 * puts each winner line into the ledger.
 */
#include "records/roster/people_replay.h"

#include "draw/people_draw.h"
#include "records/roster/people_round.h"

namespace rotafor::roster {
namespace {

// The name, with the id in full-width parentheses when there is one; used on both sides of a
// mismatch.
std::string shown(const Person& person) {
    std::string text = person.name;
    if (!person.id.empty()) {
        text += "（" + person.id + "）";
    }
    return text;
}

}  // namespace

void PeopleReplay::add(std::size_t n, const drawlog::Entry& entry) {
    const auto line = parsePeopleLine(entry);
    const bool win = line && entry.kind == drawlog::Kind::Win &&
                     line->people.kind == PeopleLineKind::Draw && entry.seed && entry.position;
    // A line joins the pending round only when it has the same round, seed, prize and digest and
    // the next seat. E.g. seats 1, 2 and 3 of round 4 form one round, while a seat 5 after seat 3
    // is flushed out and then taken as a redraw.
    if (win && pending_) {
        const auto& [lastN, last] = pending_->lines.back();
        if (line->people.round == last.people.round && entry.seed == last.entry.seed &&
            *entry.position == *last.entry.position + 1 && entry.slot == last.entry.slot &&
            line->people.digest == last.people.digest) {
            pending_->lines.emplace_back(n, *line);
            return;
        }
    }
    // The pending round is flushed before anything else enters the ledger, so later lines see its
    // winners.
    flush();
    if (!win) {
        ledger_.add(entry);
    } else if (line->people.round > ledger_.lastRound()) {
        // The snapshot is taken before the round's own lines enter the ledger, since the replay
        // must start from the standing the round was drawn in.
        pending_ = Pending{{{n, *line}}, ledger_.winners(), ledger_.forfeited(entry.slot)};
    } else {
        redraw(n, *line);
    }
}

void PeopleReplay::hold(PeopleLine line, const Person* drawn) {
    // A seat the seed does not give is named once: the lines after it are held to the person
    // the seed drew.
    if (drawn != nullptr) {
        line.people.person = *drawn;
    }
    ledger_.add(toEntry(line));
}

void PeopleReplay::finish() {
    flush();
}

// A roster that is missing, empty or of another digest puts the lines in notHere rather than among
// the mismatches.
bool PeopleReplay::replayable(const std::vector<std::size_t>& lines, const std::string& digest) {
    if (roster_ != nullptr && !roster_->people.empty() && roster_->digest == digest) {
        return true;
    }
    notHere.insert(notHere.end(), lines.begin(), lines.end());
    return false;
}

void PeopleReplay::flush() {
    if (!pending_) {
        return;
    }
    const Pending round = std::move(*pending_);
    pending_.reset();
    std::vector<std::size_t> numbers;
    for (const auto& [n, line] : round.lines) {
        numbers.push_back(n);
    }
    const PeopleLine& first = round.lines.front().second;
    if (!replayable(numbers, first.people.digest)) {
        for (const auto& [n, line] : round.lines) {
            hold(line, nullptr);
        }
        return;
    }
    // Whether the prize let earlier winners win again is not in the lines: the round holds
    // when it comes out of its seed either way.
    std::vector<Person> drawn;
    for (const bool repeatWins : {false, true}) {
        drawn = replayRound(roster_->people, round.winnersBefore, round.forfeitedBefore, repeatWins,
                            round.lines.size(), *first.entry.seed);
        bool same = drawn.size() == round.lines.size();
        for (std::size_t i = 0; same && i < drawn.size(); ++i) {
            same = drawn[i] == round.lines[i].second.people.person;
        }
        if (same) {
            replayed += round.lines.size();
            for (const auto& [n, line] : round.lines) {
                hold(line, nullptr);
            }
            return;
        }
        if (round.winnersBefore.empty()) {
            break;  // nobody to win again: both ways draw the same
        }
    }
    // Neither setting reproduced the whole round, so it is drawn without repeat wins and compared
    // seat by seat. Matching seats still count as replayed.
    drawn = replayRound(roster_->people, round.winnersBefore, round.forfeitedBefore, false,
                        round.lines.size(), *first.entry.seed);
    for (std::size_t i = 0; i < round.lines.size(); ++i) {
        const auto& [n, line] = round.lines[i];
        const Person& found = line.people.person;
        if (i >= drawn.size() || drawn[i] != found) {
            mismatches.push_back(
                {n, i < drawn.size() ? shown(drawn[i]) : std::string("（无人）"), shown(found)});
        } else {
            ++replayed;
        }
        hold(line, i < drawn.size() ? &drawn[i] : nullptr);
    }
}

void PeopleReplay::redraw(std::size_t n, const PeopleLine& line) {
    if (!replayable({n}, line.people.digest)) {
        hold(line, nullptr);
        return;
    }
    const std::vector<Person>& people = roster_->people;
    std::vector<Person> others;
    for (const PeopleLine& other : ledger_.seats(line.people.round)) {
        others.push_back(other.people.person);
    }
    // The people still seated in the round, with the forfeit already in the ledger, are passed to
    // redrawSeat as redrawAbsent does.
    const std::vector<std::size_t> seated = positionsOf(people, others);
    const auto standing = standings(people, ledger_.winners(), ledger_.forfeited(line.entry.slot));
    std::size_t taken = static_cast<std::size_t>(-1);
    for (const bool repeatWins : {false, true}) {
        taken = draw::redrawSeat(standing, repeatWins, seated, *line.entry.seed);
        if (taken < people.size() && people[taken] == line.people.person) {
            ++replayed;
            hold(line, nullptr);
            return;
        }
    }
    taken = draw::redrawSeat(standing, false, seated, *line.entry.seed);
    mismatches.push_back({n, taken < people.size() ? shown(people[taken]) : std::string("（无人）"),
                          shown(line.people.person)});
    hold(line, taken < people.size() ? &people[taken] : nullptr);
}

}  // namespace rotafor::roster
