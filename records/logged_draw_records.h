#pragma once

#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "records/draw_log.h"
#include "records/settings_store.h"

namespace rotafor::settings {

// What the operator is to hear about the draw log.
struct LogReport {
    std::error_code logError;                  // the log could not be read or written: why
    bool logUnreadable = false;                // logError is the read's (else the write's)
    std::size_t linesWrittenLate = 0;          // lines written now marked 补记
    std::vector<std::size_t> unreadableLines;  // 1-based lines of the log that are no entries
    std::vector<int> slotsNotReconciled;       // counts in jieguo.a the log could not be matched to
    bool worthTelling() const {
        return logError || linesWrittenLate > 0 || !unreadableLines.empty() ||
               !slotsNotReconciled.empty();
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
    // to the listener instead.
    std::error_code recordWin(int slot, bool designated) override;
    // The same, the line keeping how the win was drawn (seed, table, position).
    std::error_code recordDrawnWin(int slot, const draw::DrawnWin& how) override;

    // Takes back the last win since the last clearing not yet undone: its count goes down by
    // one (never below 0) and an undo line is logged. `undone` is the win taken back, empty
    // when there was none; `reason` goes into the undo line. An error means nothing changed;
    // `failed`, where given, then names the file that failed.
    std::error_code undoLastWin(std::optional<drawlog::Entry>& undone, std::string_view reason = {},
                                FailedFile* failed = nullptr);

    // The win undoLastWin would take back now (lines the log still lacks included), or
    // nothing; an error when the results or the log cannot be read (`failed` says which).
    std::error_code lastUndoable(std::optional<drawlog::Entry>& win,
                                 FailedFile* failed = nullptr) const;

    // "0" into every count, and a clearing line in the log with the operator's reason.
    std::error_code clearResults(std::string_view reason = {});

    // Logs a 设置 line: the draw mode and prize numbers now stored, and `reason` (what
    // changed). Kept in the results file like every line while the log cannot take it.
    std::error_code logSettings(std::string_view reason);
    // The stored prize numbers as the draw takes them (whole numbers).
    draw::PrizeTable storedTable() const;

    // For a new event, once its old log has been put aside: "0" into every count and nothing
    // kept for the old log (neither lines nor the last draw number), in one write; no line is
    // logged.
    std::error_code startAfresh();

    // At start-up: writes what the log still lacks, then matches the log to the counts
    // (lines marked 补记 for the difference).
    LogReport reconcile();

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
    // Appends what the log lacks and then `entry`; tells the listener when it fails.
    void writeToLog(const State& state, const std::optional<drawlog::Entry>& entry);
    std::optional<std::int64_t> stockAfter(int slot, draw::DrawMode mode, double count) const;
    std::error_code recordWin(int slot, const draw::DrawnWin& how, bool drawn);
    // The prize's name and value as they are now, or those of the win an undo takes back.
    void name(drawlog::Entry& entry, const drawlog::Entry* win = nullptr) const;

    const SettingsStore& store_;
    drawlog::WallClock& clock_;
    std::function<void(const LogReport&)> listener_;
    bool logFailureTold_ = false;
};

}  // namespace rotafor::settings
