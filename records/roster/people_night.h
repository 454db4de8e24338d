#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "draw/draw_generator.h"
#include "draw/draw_records.h"
#include "records/logged_draw_records.h"
#include "records/roster/people_ledger.h"
#include "records/roster/people_log.h"
#include "records/roster/roster.h"

// A night of drawing people: rounds of winners for the prizes, absent winners redrawn, rounds
// undone, imports of the roster, all through the draw's records. Each action is ONE atomic
// write of the results file (the counts and every line of the action kept in it) and then the
// lines go to the log, so a round counts entirely or not at all, whenever the program stops.
// A people win counts 1 for its prize, as a win of the wheel does.
//
// The standing (who won which prize, who gave which prize up, the last round) is rebuilt from
// the log and the lines the results file keeps, since the last clearing of the results; the
// round number goes on over the whole log.
namespace rotafor::roster {

// Why an action of the night did nothing. The category's messages are the operator's words.
enum class PeopleRefusal {
    NoRoster = 1,    // "没有名单" (名单.csv missing, unreadable or without people)
    NoSuchPrize,     // "没有这个奖项" (slot outside 1..8)
    NoStockLeft,     // "该奖项已抽完"
    NobodyEligible,  // "没有可抽的人"
    NoSuchSeat,      // "没有这个中奖者" (round and seat name no winner holding the seat)
    NothingToUndo,   // "没有可撤销的轮次"
    NumbersUsedUp,   // "序号已用完，请开始新活动"
};
const std::error_category& peopleRefusalCategory();
std::error_code make_error_code(PeopleRefusal refusal);

// One winner of a round as the stage shows them.
struct Seat {
    Person person;
    std::int64_t seat = 0;        // 1-based seat in the round
    std::int64_t drawNumber = 0;  // 序号 of the winner's line
    friend bool operator==(const Seat&, const Seat&) = default;
};

struct RoundOutcome {
    int slot = 0;
    std::int64_t round = 0;
    std::uint32_t seed = 0;
    std::size_t wanted = 0;     // min(round size, stock left)
    std::vector<Seat> winners;  // in seat order
    std::string unfilledText;   // draw::unfilledRoundText when fewer than wanted, else empty
};

struct RedrawOutcome {
    Seat absent;                  // the person who gave the seat up (弃奖)
    std::optional<Seat> redrawn;  // nothing: nobody was left; the forfeit stands all the same
    std::uint32_t seed = 0;
    std::string nobodyLeftText;  // "无人可补抽" when nobody was left, else empty
};

struct UndoneRound {
    int slot = 0;
    std::int64_t round = 0;
    std::vector<Seat> winners;  // the winners taken back, in seat order
};

// What the stage shows at rest.
struct PeopleStage {
    int currentSlot = 0;  // first slot in order with stock left; 0: every prize given
    std::array<std::int64_t, draw::kSlotCount> stockLeft{};  // stored number less the count
    int lastRoundSlot = 0;                                   // 0: no round yet
    std::int64_t lastRound = 0;
    std::vector<Seat> lastWinners;  // the last round's seats held now (redraws included)
    std::size_t eligible = 0;       // people who may win the current prize now
    std::size_t rosterSize = 0;
};

class PeopleNight {
public:
    // `seeds` is the clock each round and redraw takes its seed from (tests replace it).
    PeopleNight(settings::LoggedDrawRecords& records, draw::MillisecondClock& seeds)
        : records_(records), seeds_(seeds) {}

    // Reads 名单.csv and the standing; every action does this first, so a restart, a new
    // import or lines written by anyone else are taken in.
    std::error_code load();

    const std::vector<Person>& roster() const { return roster_; }
    const std::string& rosterDigest() const { return digest_; }

    // Draws a round of `slot` (1..8): min(每轮人数, stock left) eligible people, each one a 中奖
    // line; the round is one write. A round that cannot be filled draws those there are and
    // says so in unfilledText.
    std::error_code drawRound(int slot, RoundOutcome& outcome);

    // The winner of `round`'s `seat` gave the prize up: their 弃奖 line and the seat drawn
    // again among the eligible (never the absent person, for this prize), in one write.
    std::error_code redrawAbsent(std::int64_t round, std::int64_t seat, RedrawOutcome& outcome);

    // Takes back every winner of the last round still holding a seat, one 撤销 line each with
    // `reason`, in one write. With `confirmedRound`, the round the operator agreed to take
    // back, nothing changes (and `undone` stays empty) unless that round is still the last.
    std::error_code undoLastRound(std::string_view reason, UndoneRound& undone,
                                  std::optional<std::int64_t> confirmedRound = std::nullopt);

    // The import's 设置 line: `count` people, the roster's SHA-256 `digest`.
    std::error_code logRosterImport(std::size_t count, const std::string& digest);

    // The stage at rest, from the standing as last loaded or changed.
    PeopleStage stage() const;
    // People who may win `slot` now.
    std::size_t eligibleCount(int slot) const;
    // The seats of `round` held now (redraws included), in seat order.
    std::vector<Seat> roundWinners(std::int64_t round) const;

    // The people lines since the last clearing (log first, then the lines the log still
    // lacks), as last loaded or changed.
    const std::vector<PeopleLine>& lines() const { return lines_; }

private:
    using Context = settings::LoggedDrawRecords::LinesContext;
    // 名单.csv as it is now; an error when there is none to draw from.
    std::error_code readRosterNow();
    // The standing as the records are now.
    std::error_code refresh();
    void rebuild(const Context& context);
    // A win's line of `slot` made from `context`, `taken` wins of the slot after its count.
    drawlog::Entry winBase(const Context& context, int slot, double taken) const;

    settings::LoggedDrawRecords& records_;
    draw::MillisecondClock& seeds_;
    std::vector<Person> roster_;
    std::string digest_;
    std::vector<PeopleLine> lines_;  // since the last clearing
    PeopleLedger ledger_;
    std::array<double, draw::kSlotCount> counts_{};
};

}  // namespace rotafor::roster

template <>
struct std::is_error_code_enum<rotafor::roster::PeopleRefusal> : std::true_type {};
