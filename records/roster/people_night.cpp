/*
 * Carries out the actions of a night of drawing people and keeps the standing they leave. Each
 * action that draws first re-reads the roster. It then hands `recordLines` a callback that
 * rebuilds a PeopleLedger from the context's people lines and either refuses with a PeopleRefusal
 * or appends its lines and per-slot count changes. Only after a successful write is the outcome
 * handed back and refresh() run. stage(), eligibleCount() and roundWinners() read the cached
 * ledger_ and counts_, so they show the standing as of the last load or action.
 */
#include "records/roster/people_night.h"

#include <algorithm>
#include <climits>

#include "draw/people_draw.h"
#include "records/roster/people_round.h"
#include "records/roster/roster_file.h"

namespace rotafor::roster {
namespace {

// Maps each PeopleRefusal to the operator's text; a value outside the enum falls out of the switch
// to a generic text.
class PeopleRefusalCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "people"; }
    std::string message(int value) const override {
        switch (static_cast<PeopleRefusal>(value)) {
            case PeopleRefusal::NoRoster:
                return "没有名单";
            case PeopleRefusal::NoSuchPrize:
                return "没有这个奖项";
            case PeopleRefusal::NoStockLeft:
                return "该奖项已抽完";
            case PeopleRefusal::NobodyEligible:
                return "没有可抽的人";
            case PeopleRefusal::NoSuchSeat:
                return "没有这个中奖者";
            case PeopleRefusal::NothingToUndo:
                return "没有可撤销的轮次";
            case PeopleRefusal::NumbersUsedUp:
                return "序号已用完，请开始新活动";
        }
        return "无法抽取";
    }
};

}  // namespace

// One function-local instance, so every error_code made from a PeopleRefusal shares one category
// and compares equal to another of the same value.
const std::error_category& peopleRefusalCategory() {
    static const PeopleRefusalCategory category;
    return category;
}

// Found through the std::is_error_code_enum specialization in the header, which lets the methods
// below return a PeopleRefusal where a std::error_code is expected.
std::error_code make_error_code(PeopleRefusal refusal) {
    return {static_cast<int>(refusal), peopleRefusalCategory()};
}

namespace {

constexpr std::string_view kNobodyLeftText = "无人可补抽";

// Stock left of 1-based `slot`: the stored number less the count, truncated to an integer and
// negative once the count passes the stored number; e.g. stored 10 and count 3 give 7.
std::int64_t stockOf(const draw::PrizeTable& stored,
                     const std::array<double, draw::kSlotCount>& counts, int slot) {
    const auto i = static_cast<std::size_t>(slot - 1);
    return static_cast<std::int64_t>(stored[i]) - static_cast<std::int64_t>(counts[i]);
}

PeopleLedger ledgerOf(const std::vector<drawlog::Entry>& lines) {
    PeopleLedger ledger;
    for (const drawlog::Entry& line : lines) {
        ledger.add(line);
    }
    return ledger;
}

Seat seatOf(const PeopleLine& line) {
    return {line.people.person, line.entry.position.value_or(0), line.entry.drawNumber};
}

std::vector<Seat> seatsOf(const std::vector<PeopleLine>& lines) {
    std::vector<Seat> seats;
    for (const PeopleLine& line : lines) {
        seats.push_back(seatOf(line));
    }
    return seats;
}

bool validSlot(int slot) {
    return slot >= 1 && slot <= draw::kSlotCount;
}

}  // namespace

// On a missing, unreadable or empty roster, both the roster and its digest are emptied, so no
// later line can carry people or a digest from a roster that is gone.
std::error_code PeopleNight::readRosterNow() {
    const Import kept = readRoster(records_.settings().dataDirectory());
    if (!kept.ok() || kept.people.empty()) {
        roster_.clear();
        digest_.clear();
        return PeopleRefusal::NoRoster;
    }
    roster_ = kept.people;
    digest_ = roster::rosterDigest(roster_);
    return {};
}

// The ledger takes every people line of the context. lines_ restarts at each Clear line, so it
// keeps only those after the last clearing, and lines that parsePeopleLine rejects, such as the
// wheel's, are skipped.
void PeopleNight::rebuild(const Context& context) {
    ledger_ = ledgerOf(context.people);
    counts_ = context.counts;
    lines_.clear();
    for (const drawlog::Entry& line : context.people) {
        if (line.kind == drawlog::Kind::Clear) {
            lines_.clear();
        } else if (auto people = parsePeopleLine(line)) {
            lines_.push_back(std::move(*people));
        }
    }
}

std::error_code PeopleNight::refresh() {
    Context context;
    if (const auto error = records_.linesContext(context)) {
        return error;
    }
    rebuild(context);
    return {};
}

std::error_code PeopleNight::load() {
    (void)readRosterNow();  // no roster: the stage says so, the draw refuses
    return refresh();
}

// In quantity mode, the table shows each slot's stock after `taken` more wins of `slot`, clamped
// to int32, and stockLeft is that slot's figure less this win. E.g. stored 10, count 3, the third
// winner of a round (taken 2): 10 − (3 + 2) = 5 in the table, stockLeft 4. In other modes, the
// table is the stored numbers and stockLeft stays empty.
drawlog::Entry PeopleNight::winBase(const Context& context, int slot, double taken) const {
    const draw::PrizeTable stored = records_.storedTable();
    const bool quantity = context.mode == draw::DrawMode::Quantity;
    draw::PrizeTable table = stored;
    if (quantity) {
        for (int k = 1; k <= draw::kSlotCount; ++k) {
            auto counts = context.counts;
            counts[static_cast<std::size_t>(slot - 1)] += taken;
            table[static_cast<std::size_t>(k - 1)] = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(stockOf(stored, counts, k), INT32_MIN, INT32_MAX));
        }
    }
    drawlog::Entry base;
    base.kind = drawlog::Kind::Win;
    base.time = context.time;
    base.slot = slot;
    base.mode = context.mode;
    base.table = table;
    if (quantity) {
        base.stockLeft = std::int64_t{table[static_cast<std::size_t>(slot - 1)]} - 1;
    }
    base.prizeName = records_.settings().prizeName(slot);
    base.prizeValue = records_.settings().prizeValue(slot);
    return base;
}

std::error_code PeopleNight::drawRound(int slot, RoundOutcome& outcome) {
    // Cleared first, so any refusal or failed write leaves the outcome empty.
    outcome = {};
    if (!validSlot(slot)) {
        return PeopleRefusal::NoSuchPrize;
    }
    // Re-reading here takes in an import made since load; every winner line of the round carries
    // this read's digest.
    if (const auto error = readRosterNow()) {
        return error;
    }
    const settings::SettingsStore& store = records_.settings();
    const draw::PrizeTable stored = records_.storedTable();
    RoundOutcome drawn;
    const auto error =
        records_.recordLines([&](const Context& context, std::vector<drawlog::Entry>& lines,
                                 std::array<int, draw::kSlotCount>& changes) -> std::error_code {
            // Rebuilt from the lines the write sees, not from ledger_, so lines written since the
            // last refresh count.
            const PeopleLedger ledger = ledgerOf(context.people);
            const std::int64_t left = stockOf(stored, context.counts, slot);
            if (left <= 0) {
                return PeopleRefusal::NoStockLeft;
            }
            const auto standing = standings(roster_, ledger.winners(), ledger.forfeited(slot));
            const std::uint32_t seed = seeds_.now();
            // Asks for the slot's round size, at least 1, capped by the stock left: a round size
            // of 5 with 3 left draws at most 3.
            const auto round =
                draw::drawRound(standing, store.repeatWins(slot),
                                static_cast<std::size_t>(std::max(1, store.roundSize(slot))),
                                static_cast<std::size_t>(left), seed);
            if (round.winners.empty()) {
                return PeopleRefusal::NobodyEligible;
            }
            drawn.slot = slot;
            drawn.round = ledger.lastRound() + 1;
            drawn.seed = seed;
            drawn.wanted = round.wanted;
            if (!round.filled()) {
                drawn.unfilledText = draw::unfilledRoundText(round);
            }
            // Winner i sits in seat i+1 and takes 序号 lastNumber+1+i; e.g. lastNumber 41 and three
            // winners give 42, 43 and 44 in seats 1 to 3. winBase gets i, so each line shows the
            // stock after the wins before it.
            for (std::size_t i = 0; i < round.winners.size(); ++i) {
                drawlog::Entry base = winBase(context, slot, static_cast<double>(i));
                base.drawNumber = context.lastNumber + 1 + static_cast<std::int64_t>(i);
                const auto seat = static_cast<std::int64_t>(i + 1);
                const Person& person = roster_[round.winners[i]];
                lines.push_back(
                    toEntry(winnerLine(std::move(base), person, drawn.round, seed, seat, digest_)));
                drawn.winners.push_back({person, seat, lines.back().drawNumber});
            }
            changes[static_cast<std::size_t>(slot - 1)] = static_cast<int>(lines.size());
            return {};
        });
    if (error) {
        return error;
    }
    // The outcome is handed over only once the write succeeded; an error from the refresh after it
    // is not reported.
    outcome = std::move(drawn);
    (void)refresh();
    return {};
}

std::error_code PeopleNight::redrawAbsent(std::int64_t round, std::int64_t seat,
                                          RedrawOutcome& outcome) {
    outcome = {};
    if (const auto error = readRosterNow()) {
        return error;
    }
    const settings::SettingsStore& store = records_.settings();
    const draw::PrizeTable stored = records_.storedTable();
    RedrawOutcome drawn;
    const auto error =
        records_.recordLines([&](const Context& context, std::vector<drawlog::Entry>& lines,
                                 std::array<int, draw::kSlotCount>& changes) -> std::error_code {
            // Kept mutable: the forfeit line is added to it below, so the standing for the new
            // draw already counts the absent person as having given this prize up.
            PeopleLedger ledger = ledgerOf(context.people);
            const auto seats = ledger.seats(round);
            const auto absent = std::find_if(seats.begin(), seats.end(), [&](const PeopleLine& l) {
                return l.entry.position == seat;
            });
            if (absent == seats.end() || !validSlot(absent->entry.slot)) {
                return PeopleRefusal::NoSuchSeat;
            }
            const int slot = absent->entry.slot;
            const auto i = static_cast<std::size_t>(slot - 1);
            const bool quantity = context.mode == draw::DrawMode::Quantity;
            std::optional<std::int64_t> stockLeft;
            // The forfeit line shows the stock with this win taken back: stored 10 and count 4
            // give 7.
            if (quantity) {
                auto counts = context.counts;
                counts[i] -= 1;
                stockLeft = stockOf(stored, counts, slot);
            }
            lines.push_back(toEntry(forfeitLine(*absent, context.time, stockLeft)));
            // The forfeit alone takes 1 from the count; when a new winner is written below, the
            // change returns to 0.
            changes[i] = -1;
            ledger.add(lines.back());
            drawn.absent = seatOf(*absent);

            // Roster indices of the people still seated in this round after the forfeit, matched
            // by identity, for redrawSeat.
            std::vector<std::size_t> seated;
            const auto others = ledger.seats(round);
            for (std::size_t k = 0; k < roster_.size(); ++k) {
                const std::string id = identity(roster_[k]);
                for (const PeopleLine& other : others) {
                    if (identity(other.people.person) == id) {
                        seated.push_back(k);
                    }
                }
            }
            const auto standing = standings(roster_, ledger.winners(), ledger.forfeited(slot));
            drawn.seed = seeds_.now();
            const std::size_t taken =
                draw::redrawSeat(standing, store.repeatWins(slot), seated, drawn.seed);
            // An index past the roster means nobody could be drawn. Returning success still writes
            // the forfeit, with the count down by one.
            if (taken >= roster_.size()) {
                drawn.nobodyLeftText = std::string(kNobodyLeftText);
                return {};
            }
            // Passing -1 because the forfeit in this same write has taken one win back: stored 10
            // and count 4 give a table figure of 7 and stockLeft 6. The new winner keeps the
            // absent one's round and seat but takes the next 序号.
            drawlog::Entry base = winBase(context, slot, -1);
            base.drawNumber = context.lastNumber + 1;
            lines.push_back(toEntry(
                winnerLine(std::move(base), roster_[taken], round, drawn.seed, seat, digest_)));
            changes[i] = 0;
            drawn.redrawn = Seat{roster_[taken], seat, lines.back().drawNumber};
            return {};
        });
    if (error) {
        return error;
    }
    outcome = std::move(drawn);
    (void)refresh();
    return {};
}

std::error_code PeopleNight::undoLastRound(std::string_view reason, UndoneRound& undone,
                                           std::optional<std::int64_t> confirmedRound) {
    undone = {};
    const draw::PrizeTable stored = records_.storedTable();
    UndoneRound taken;
    const auto error =
        records_.recordLines([&](const Context& context, std::vector<drawlog::Entry>& lines,
                                 std::array<int, draw::kSlotCount>& changes) -> std::error_code {
            const PeopleLedger ledger = ledgerOf(context.people);
            // Only the last round that still has a held seat can be taken back; 0 means there is
            // none.
            const std::int64_t round = ledger.lastHeldRound();
            if (round == 0) {
                return PeopleRefusal::NothingToUndo;
            }
            // A confirmed round that is no longer the last adds no line and returns success with
            // `undone` empty, so the caller tells this case by the empty result.
            if (confirmedRound && *confirmedRound != round) {
                return {};
            }
            const auto seats = ledger.seats(round);
            // The count copy drops by one per seat, never below zero, so each 撤销 line shows the
            // stock after the undos before it: stored 10, count 7 and three seats give 4, 5 and 6.
            auto counts = context.counts;
            for (const PeopleLine& win : seats) {
                const int slot = win.entry.slot;
                // A seat with an out-of-range slot writes no line but still appears in
                // `taken.winners`.
                if (!validSlot(slot)) {
                    continue;
                }
                const auto i = static_cast<std::size_t>(slot - 1);
                counts[i] = std::max(0.0, counts[i] - 1);
                std::optional<std::int64_t> stockLeft;
                if (context.mode == draw::DrawMode::Quantity) {
                    stockLeft = stockOf(stored, counts, slot);
                }
                lines.push_back(
                    toEntry(undoLine(win, context.time, std::string(reason), stockLeft)));
                changes[i] -= 1;
                taken.slot = slot;
            }
            taken.round = round;
            taken.winners = seatsOf(seats);
            return {};
        });
    if (error) {
        return error;
    }
    undone = std::move(taken);
    (void)refresh();
    return {};
}

// The import line takes the current last 序号 and changes no count; the roster is re-read only after
// the write.
std::error_code PeopleNight::logRosterImport(std::size_t count, const std::string& digest) {
    const draw::PrizeTable stored = records_.storedTable();
    const auto error =
        records_.recordLines([&](const Context& context, std::vector<drawlog::Entry>& lines,
                                 std::array<int, draw::kSlotCount>&) -> std::error_code {
            lines.push_back(toEntry(
                importLine(context.lastNumber, context.time, context.mode, stored, count, digest)));
            return {};
        });
    if (error) {
        return error;
    }
    (void)readRosterNow();
    (void)refresh();
    return {};
}

PeopleStage PeopleNight::stage() const {
    PeopleStage stage;
    const draw::PrizeTable stored = records_.storedTable();
    for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
        // Stock below zero shows as 0; currentSlot becomes the first slot with stock above zero.
        const std::int64_t left = std::max<std::int64_t>(0, stockOf(stored, counts_, slot));
        stage.stockLeft[static_cast<std::size_t>(slot - 1)] = left;
        if (stage.currentSlot == 0 && left > 0) {
            stage.currentSlot = slot;
        }
    }
    stage.lastRound = ledger_.lastHeldRound();
    if (stage.lastRound > 0) {
        const auto seats = ledger_.seats(stage.lastRound);
        stage.lastRoundSlot = seats.empty() ? 0 : seats.front().entry.slot;
        stage.lastWinners = seatsOf(seats);
    }
    // Eligibility is counted only for the current prize, and is 0 when every prize is given.
    stage.eligible = stage.currentSlot == 0 ? 0 : eligibleCount(stage.currentSlot);
    stage.rosterSize = roster_.size();
    return stage;
}

std::size_t PeopleNight::eligibleCount(int slot) const {
    if (!validSlot(slot)) {
        return 0;
    }
    return draw::eligiblePeople(standings(roster_, ledger_.winners(), ledger_.forfeited(slot)),
                                records_.settings().repeatWins(slot))
        .size();
}

std::vector<Seat> PeopleNight::roundWinners(std::int64_t round) const {
    return seatsOf(ledger_.seats(round));
}

}  // namespace rotafor::roster
