/*
 * Reads and writes the people fields a draw-log line carries: seven comma-separated CSV fields
 * (mark, name, id, department, round, count, digest) kept as text in Entry::people. The builders
 * make PeopleLine values for wins, undos, forfeits and imports, and formatting and chaining go
 * through toEntry, which writes the fields back into the entry. The parser splits the text, checks
 * each field and then checks that the fields fit the line's kind, giving nothing for any line that
 * fails.
 */
#include "records/roster/people_log.h"

#include <charconv>
#include <vector>

#include "records/csv_fields.h"
#include "records/log_check.h"

namespace rotafor::roster {

namespace {

constexpr std::string_view kDrawMark = "名单";
constexpr std::string_view kForfeitMark = "弃奖";
constexpr std::string_view kImportMark = "导入";
constexpr std::size_t kPeopleFields = 7;

std::string_view markText(PeopleLineKind kind) {
    switch (kind) {
        case PeopleLineKind::Draw:
            return kDrawMark;
        case PeopleLineKind::Forfeit:
            return kForfeitMark;
        case PeopleLineKind::Import:
            return kImportMark;
    }
    return kDrawMark;
}

template <typename Number>
bool parseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects empty text, overflow and trailing characters: "12x" and "" both fail.
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Exactly 64 lowercase hex characters; uppercase fails.
bool isDigest(std::string_view text) {
    return text.size() == 64 &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Draw lines ride on a win or an undo and need a name, a round above 0 and no count; forfeits only
// on undos; imports only on settings lines, with no person, round 0, a count and a full digest.
bool fitsItsKind(const PeopleLine& line) {
    const auto& people = line.people;
    switch (people.kind) {
        case PeopleLineKind::Draw:
            return (line.entry.kind == drawlog::Kind::Win ||
                    line.entry.kind == drawlog::Kind::Undo) &&
                   !people.person.name.empty() && people.round > 0 && !people.count;
        case PeopleLineKind::Forfeit:
            return line.entry.kind == drawlog::Kind::Undo && !people.person.name.empty() &&
                   people.round > 0 && !people.count;
        case PeopleLineKind::Import:
            return line.entry.kind == drawlog::Kind::Settings && people.person == Person{} &&
                   people.round == 0 && people.count && isDigest(people.digest);
    }
    return false;
}

}  // namespace

std::string peopleFieldsText(const PeopleFields& people) {
    std::string text(markText(people.kind));
    for (const std::string* field :
         {&people.person.name, &people.person.id, &people.person.department}) {
        text += ',';
        text += csv::quoted(*field);
    }
    text += ',';
    // A round of 0 or less and an absent count are written as empty fields, which the parser reads
    // back as round 0 and no count.
    if (people.round > 0) {
        text += std::to_string(people.round);
    }
    text += ',';
    if (people.count) {
        text += std::to_string(*people.count);
    }
    text += ',';
    text += people.digest;
    return text;
}

drawlog::Entry toEntry(const PeopleLine& line) {
    drawlog::Entry entry = line.entry;
    entry.people = peopleFieldsText(line.people);
    return entry;
}

std::string checkedText(const PeopleLine& line) {
    return drawlog::checkedText(toEntry(line));
}

// The check is taken over the entry with its people fields written in, so they are part of what is
// chained.
void chain(PeopleLine& line, std::string_view previous) {
    line.entry.check = drawlog::checkValue(previous, checkedText(line));
}

std::string formatLine(const PeopleLine& line) {
    return drawlog::formatLine(toEntry(line));
}

std::optional<PeopleLine> parsePeopleLine(const drawlog::Entry& entry) {
    if (entry.people.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> fields;
    if (!csv::split(entry.people, ',', fields) || fields.size() != kPeopleFields) {
        return std::nullopt;
    }
    PeopleLine line{entry, {}};
    // The entry is kept without its people text, which PeopleFields now holds; toEntry writes it
    // back.
    line.entry.people.clear();
    const std::string* const people = fields.data();
    if (people[0] == kDrawMark) {
        line.people.kind = PeopleLineKind::Draw;
    } else if (people[0] == kForfeitMark) {
        line.people.kind = PeopleLineKind::Forfeit;
    } else if (people[0] == kImportMark) {
        line.people.kind = PeopleLineKind::Import;
    } else {
        return std::nullopt;
    }
    line.people.person = {people[1], people[2], people[3]};
    // An empty round field leaves round at 0, which fitsItsKind accepts only for imports.
    if (!people[4].empty() && !parseNumber(people[4], line.people.round)) {
        return std::nullopt;
    }
    if (!people[5].empty()) {
        std::size_t count = 0;
        if (!parseNumber(people[5], count)) {
            return std::nullopt;
        }
        line.people.count = count;
    }
    line.people.digest = people[6];
    if (!line.people.digest.empty() && !isDigest(line.people.digest)) {
        return std::nullopt;
    }
    if (!fitsItsKind(line)) {
        return std::nullopt;
    }
    return line;
}

std::optional<PeopleLine> parsePeopleLine(std::string_view text) {
    const auto entry = drawlog::parseLine(text);
    return entry ? parsePeopleLine(*entry) : std::nullopt;
}

PeopleLine winnerLine(drawlog::Entry base, const Person& person, std::int64_t round,
                      std::uint32_t seed, std::int64_t seat, const std::string& digest) {
    // A win drawn from a list is never designated and carries no reason; the seat goes into
    // position.
    base.kind = drawlog::Kind::Win;
    base.designated = false;
    base.seed = seed;
    base.position = seat;
    base.reason.clear();
    return {std::move(base), {PeopleLineKind::Draw, person, round, std::nullopt, digest}};
}

PeopleLine undoLine(const PeopleLine& win, std::string time, std::string reason,
                    std::optional<std::int64_t> stockLeft) {
    // Copies the win, person and round included, so the undo names the same draw number; seed,
    // table, position, late mark and check are dropped, the check left for chain().
    PeopleLine line = win;
    line.entry.kind = drawlog::Kind::Undo;
    line.entry.time = std::move(time);
    line.entry.reason = std::move(reason);
    line.entry.stockLeft = stockLeft;
    line.entry.seed.reset();
    line.entry.table.reset();
    line.entry.position.reset();
    line.entry.late = false;
    line.entry.check.clear();
    return line;
}

PeopleLine forfeitLine(const PeopleLine& win, std::string time,
                       std::optional<std::int64_t> stockLeft) {
    // A forfeit is an undo whose reason is the forfeit mark and whose people kind is Forfeit.
    PeopleLine line = undoLine(win, std::move(time), std::string(kForfeitMark), stockLeft);
    line.people.kind = PeopleLineKind::Forfeit;
    return line;
}

PeopleLine importLine(std::int64_t lastDrawNumber, std::string time, draw::DrawMode mode,
                      const draw::PrizeTable& stored, std::size_t count,
                      const std::string& digest) {
    drawlog::Entry entry;
    entry.kind = drawlog::Kind::Settings;
    // The import carries the last draw number given as its own, rather than taking a new one.
    entry.drawNumber = lastDrawNumber;
    entry.time = std::move(time);
    entry.mode = mode;
    entry.table = stored;
    entry.reason = std::string(kImportReason);
    return {std::move(entry), {PeopleLineKind::Import, {}, 0, count, digest}};
}

}  // namespace rotafor::roster
