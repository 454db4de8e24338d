#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "records/draw_log.h"
#include "records/settings_store.h"

namespace rotafor::settings {

// The draw's records in the settings and results files, every win and undo also written to
// the draw log. The counts and the log change together or not at all: the count is written
// first (atomically) and put back as it was when the log line cannot be appended.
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
    std::error_code recordWin(int slot, bool designated) override;

    // Takes back the last win not yet undone: its count goes down by one (never below 0) and
    // an undo line is appended, with `reason`. `undone` is the win taken back, empty when
    // there was none.
    std::error_code undoLastWin(std::optional<drawlog::Entry>& undone,
                                std::string_view reason = {});

private:
    // The results file as it is now, to be put back if the log cannot follow a change.
    struct ResultsSnapshot {
        bool existed = false;
        std::string bytes;
    };
    std::error_code snapshot(ResultsSnapshot& results) const;
    void restore(const ResultsSnapshot& results) const;
    std::optional<std::int64_t> stockLeft(int slot, draw::DrawMode mode) const;
    // The line's time, prize name and value as they are now.
    void stamp(drawlog::Entry& entry) const;

    const SettingsStore& store_;
    drawlog::WallClock& clock_;
};

}  // namespace rotafor::settings
