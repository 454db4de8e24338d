#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "records/draw_log.h"
#include "records/log_state.h"
#include "records/log_verifier.h"
#include "records/settings_store.h"

namespace rotafor::settings {

// What the operator is to hear about the draw log.
struct LogReport {
    std::error_code logError;                  // the log could not be read or written: why
    bool logUnreadable = false;                // logError is the read's (else the write's)
    std::size_t linesWrittenLate = 0;          // lines written now marked 补记
    std::vector<std::size_t> unreadableLines;  // 1-based lines of the log that are no entries
    std::vector<int> slotsNotReconciled;       // counts in jieguo.a the log could not be matched to
    std::size_t nearlyFullSize = 0;  // the log's size once it reached drawlog::kFileNearlyFull
    bool worthTelling() const {
        return logError || linesWrittenLate > 0 || !unreadableLines.empty() ||
               !slotsNotReconciled.empty() || nearlyFullSize > 0;
    }
};

// The file an action that ended with an error failed on.
struct FailedFile {
    std::string path;      // the system's bytes
    bool reading = false;  // it could not be read; else it could not be written
};

// The draw's records: every win, undo and clearing changes the counts in the results file
// and is written to the draw log.
//
// The count never waits for the log. Each action is ONE atomic write of `jieguo.a` that
// changes the counts and keeps the action's log line in the section `zjjl` (with `xh`, the
// last draw number given); then the line is appended to the log. A line the log does not
// take (a full disk, a log in use or damaged) stays in `jieguo.a` and is written, marked
// 补记, with the next line the log takes or at the next start; lines already in the log are
// dropped from `jieguo.a` by the next write. So whenever the program stops, the counts and
// the log agree after the next start: for every prize, wins less undos since the last
// clearing in the log equal its count, and no action is written or applied twice.
//
// The log is read whole once (at the first action, the start-up's reconciliation); after that
// each action keeps what it needs of the log (drawlog::LogState) up to date with the lines it
// appends, so that a draw costs the same whatever the log's length. A log changed by anyone
// else no longer has the mark this program left on it, and is read whole again.
class LoggedDrawRecords final : public draw::DrawRecords {
public:
    LoggedDrawRecords(const SettingsStore& store, drawlog::WallClock& clock)
        : store_(store), clock_(clock) {}

    std::string logPath() const;
    const SettingsStore& settings() const { return store_; }

    draw::DrawMode drawMode() const override { return store_.drawMode(); }
    std::array<double, draw::kSlotCount> storedPrizeNumbers() const override {
        return store_.prizeNumbers();
    }
    std::array<double, draw::kSlotCount> drawnCounts() const override { return store_.winCounts(); }
    std::error_code addWin(int slot) override { return recordWin(slot, false); }
    // An error means the count did not change; a log that does not take the line is told
    // to the listener instead. Past drawlog::kMaxDrawNumber a win is refused with
    // draw::RecordRefusal::NumbersUsedUp: numbers are never given twice.
    std::error_code recordWin(int slot, bool designated) override;
    // The same, the line keeping how the win was drawn (seed, table, position).
    std::error_code recordDrawnWin(int slot, const draw::DrawnWin& how) override;

    // Takes back the last win since the last clearing not yet undone: its count goes down by
    // one (never below 0) and an undo line is logged. `undone` is the win taken back, empty
    // when there was none; `reason` goes into the undo line. An error means nothing changed;
    // `failed`, where given, then names the file that failed. With `confirmed`, the draw
    // number the operator agreed to take back, nothing changes (and `undone` stays empty)
    // unless that win is still the last one.
    std::error_code undoLastWin(std::optional<drawlog::Entry>& undone, std::string_view reason = {},
                                FailedFile* failed = nullptr,
                                std::optional<std::int64_t> confirmed = std::nullopt);

    // The win undoLastWin would take back now (lines the log still lacks included), or
    // nothing; an error when the results or the log cannot be read (`failed` says which).
    std::error_code lastUndoable(std::optional<drawlog::Entry>& win,
                                 FailedFile* failed = nullptr) const;

    // "0" into every count, and a clearing line in the log with the operator's `reason`.
    std::error_code clearResults(std::string_view reason = {});

    // Every line of the event: the log's entries and then the lines kept in the results file
    // that the log still lacks (`keptLines` of them), with the log's unreadable lines. An
    // error when the results file or the log cannot be read (`failed` says which).
    std::error_code fullHistory(drawlog::ParsedLog& history, std::size_t* keptLines = nullptr,
                                FailedFile* failed = nullptr) const;

    // Logs a 设置 line: the draw mode and prize numbers now stored, and `reason` (what
    // changed). Kept in the results file like every line while the log cannot take it.
    std::error_code logSettings(std::string_view reason);
    // The stored prize numbers as the draw takes them (whole numbers).
    draw::PrizeTable storedTable() const;

    // The new event's switch (see drawlog::startNewEvent): "0" into every count, nothing kept
    // for the old log (neither lines nor the last draw number) and the switch itself, in one
    // write. From then on the new event stands: the log at `oldLog`, when it is still there,
    // becomes `archiveName` and `freshLog` (a file beside the log) takes its place, by
    // finishNewEvent(), here or at the next start.
    std::error_code startAfresh(const drawlog::FileMark& oldLog, const std::string& archiveName);
    // The path of the new event's log until it takes the log's place.
    std::string freshLogPath() const;
    // Completes a switch to a new event that is under way; removes a fresh log whose switch
    // never began. Every action does this first.
    std::error_code finishNewEvent() const;

    // When the log is too large to be read: appends the lines it lacks from the results file,
    // marked 补记, without reading more of it than its end.
    std::error_code writeWaitingLinesUnread();

    // At start-up: writes what the log still lacks, then matches the log to the counts
    // (lines marked 补记 for the difference).
    LogReport reconcile();

    // The last `count` entries of the log (and the lines it still lacks), oldest first;
    // nothing when the log cannot be read.
    std::vector<drawlog::Entry> recentEntries(std::size_t count) const;
    // The log's chain head and number of lines, from what the records keep of the log.
    std::error_code chainHead(drawlog::ChainHead& head) const;

    // What an action of several lines is made from, as the records stand when it is taken.
    struct LinesContext {
        std::int64_t lastNumber = 0;                    // the last draw number given
        std::array<double, draw::kSlotCount> counts{};  // the counts in the results file
        std::string time;                               // the time the lines carry
        draw::DrawMode mode = draw::DrawMode::Quantity;
        // The lines of a draw of people, the undos and the clearings: the log's, then those
        // it lacks.
        std::vector<drawlog::Entry> people;
    };
    // Gives the lines of one action and by how much each slot's count changes (never below
    // 0); an error from it means nothing is written.
    using MakeLines = std::function<std::error_code(
        const LinesContext&, std::vector<drawlog::Entry>&, std::array<int, draw::kSlotCount>&)>;
    // The lines `make` gives are kept and the counts changed in ONE write of the results file,
    // then the lines are logged, as a single win is. An unreadable log refuses the action:
    // what the lines before say is not known. Past drawlog::kMaxDrawNumber it is refused with
    // draw::RecordRefusal::NumbersUsedUp.
    std::error_code recordLines(const MakeLines& make);
    // The context an action would be made from now (an unreadable log is an error).
    std::error_code linesContext(LinesContext& context) const;

    // Hears, once until the log takes a line again, that the log did not take one.
    void setLogListener(std::function<void(const LogReport&)> listener) {
        listener_ = std::move(listener);
    }

private:
    struct State;
    std::error_code readState(State& state, FailedFile* failed = nullptr) const;
    // Changes the counts and keeps `entry` in the results file, in one write.
    std::error_code commit(
        const State& state, const drawlog::Entry& entry,
        const std::function<void(const StoredItems&, std::vector<ItemEdit>&)>& countEdits) const;
    // The same for the lines of one action.
    std::error_code commit(
        const State& state, const std::vector<drawlog::Entry>& entries,
        const std::function<void(const StoredItems&, std::vector<ItemEdit>&)>& countEdits) const;
    void contextOf(const State& state, LinesContext& context) const;
    // A line that takes no win (a clearing, a settings change), numbered after the last draw:
    // the counts changed by `countEdits` and the line kept, in one write, then logged.
    std::error_code logEvent(
        drawlog::Entry entry,
        const std::function<void(const StoredItems&, std::vector<ItemEdit>&)>& countEdits);
    // Appends what the log lacks and then `entry`; tells the listener when it fails.
    void writeToLog(const State& state, const std::optional<drawlog::Entry>& entry);
    void writeToLog(const State& state, const std::vector<drawlog::Entry>& entries);
    // The log's state, from memory while the log has the mark this program left on it, else
    // read whole; fills state.log, state.logError and which kept lines the log holds.
    void readLogState(State& state) const;
    // Appends the lines and keeps what is known of the log up to date with them.
    std::error_code appendLines(const std::vector<drawlog::Entry>& lines);
    std::optional<std::int64_t> stockAfter(int slot, draw::DrawMode mode, double count) const;
    std::error_code recordWin(int slot, const draw::DrawnWin& how, bool drawn);
    // The prize's name and value as they are now, or those of the win an undo takes back.
    void name(drawlog::Entry& entry, const drawlog::Entry* win = nullptr) const;

    const SettingsStore& store_;
    drawlog::WallClock& clock_;
    std::function<void(const LogReport&)> listener_;
    bool logFailureTold_ = false;
    bool nearlyFullTold_ = false;
    // What is known of the log between actions; empty until it is read.
    mutable std::optional<drawlog::LogState> log_;
    // Identities of lines the log holds among those the results file may still keep.
    mutable std::set<std::string> logged_;
};

}  // namespace rotafor::settings
