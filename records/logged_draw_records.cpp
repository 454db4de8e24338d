#include "records/logged_draw_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/profile/atomic_write.h"
#include "framework/text/numbers.h"
#include "records/log_times.h"

namespace rotafor::settings {

std::string LoggedDrawRecords::logPath() const {
    return store_.dataDirectory() + "/" + std::string(drawlog::kFileName);
}

std::error_code LoggedDrawRecords::snapshot(ResultsSnapshot& results) const {
    const auto error = profile::readWholeFile(store_.resultsPath(), results.bytes);
    if (error == std::errc::no_such_file_or_directory) {
        results = {};
        return {};
    }
    results.existed = !error;
    return error;
}

void LoggedDrawRecords::restore(const ResultsSnapshot& results) const {
    if (results.existed) {
        profile::writeFileAtomically(store_.resultsPath(), results.bytes);
    } else {
        std::remove(store_.resultsPath().c_str());
    }
}

std::optional<std::int64_t> LoggedDrawRecords::stockLeft(int slot, draw::DrawMode mode) const {
    if (mode != draw::DrawMode::Quantity) {
        return std::nullopt;
    }
    const auto index = static_cast<size_t>(slot - 1);
    return static_cast<std::int64_t>(
        std::trunc(store_.prizeNumbers()[index] - store_.winCounts()[index]));
}

void LoggedDrawRecords::stamp(drawlog::Entry& entry) const {
    entry.time = drawlog::logTimeText(clock_.now());
    entry.prizeName = store_.prizeName(entry.slot);
    entry.prizeValue = store_.prizeValue(entry.slot);
}

std::error_code LoggedDrawRecords::recordWin(int slot, bool designated) {
    if (slot < 1 || slot > draw::kSlotCount) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    std::vector<drawlog::Entry> entries;
    if (const auto error = drawlog::read(logPath(), entries)) {
        return error;
    }
    ResultsSnapshot results;
    if (const auto error = snapshot(results)) {
        return error;
    }
    if (const auto error = store_.addWin(slot)) {
        return error;
    }
    const draw::DrawMode mode = drawMode();
    drawlog::Entry entry{
        drawlog::Kind::Win, drawlog::nextDrawNumber(entries), {}, slot, mode, stockLeft(slot, mode),
        designated};
    stamp(entry);
    if (const auto error = drawlog::append(logPath(), entry)) {
        restore(results);
        return error;
    }
    return {};
}

std::error_code LoggedDrawRecords::undoLastWin(std::optional<drawlog::Entry>& undone,
                                               std::string_view reason) {
    undone.reset();
    std::vector<drawlog::Entry> entries;
    if (const auto error = drawlog::read(logPath(), entries)) {
        return error;
    }
    const auto win = drawlog::lastUndoable(entries);
    if (!win) {
        return {};
    }
    ResultsSnapshot results;
    if (const auto error = snapshot(results)) {
        return error;
    }
    const Key& key = keys::kWinCounts[static_cast<size_t>(win->slot - 1)];
    const double count = std::max(0.0, text::toNumber(store_.read(key)) - 1);
    if (const auto error = store_.write(key, text::fromDouble(count))) {
        return error;
    }
    const draw::DrawMode mode = drawMode();
    drawlog::Entry entry{drawlog::Kind::Undo,        win->drawNumber, {}, win->slot, mode,
                         stockLeft(win->slot, mode), win->designated};
    stamp(entry);
    if (!win->prizeName.empty()) {
        entry.prizeName = win->prizeName;
        entry.prizeValue = win->prizeValue;
    }
    entry.reason = std::string(reason);
    if (const auto error = drawlog::append(logPath(), entry)) {
        restore(results);
        return error;
    }
    undone = win;
    return {};
}

}  // namespace rotafor::settings
