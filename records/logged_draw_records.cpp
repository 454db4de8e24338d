#include "records/logged_draw_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/profile/atomic_write.h"
#include "framework/text/numbers.h"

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
    const drawlog::Entry entry{drawlog::Kind::Win,
                               drawlog::nextDrawNumber(entries),
                               drawlog::isoText(clock_.now()),
                               slot,
                               mode,
                               stockLeft(slot, mode),
                               designated};
    if (const auto error = drawlog::append(logPath(), entry)) {
        restore(results);
        return error;
    }
    return {};
}

std::error_code LoggedDrawRecords::undoLastWin(std::optional<drawlog::Entry>& undone) {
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
    const drawlog::Entry entry{drawlog::Kind::Undo,
                               win->drawNumber,
                               drawlog::isoText(clock_.now()),
                               win->slot,
                               mode,
                               stockLeft(win->slot, mode),
                               win->designated};
    if (const auto error = drawlog::append(logPath(), entry)) {
        restore(results);
        return error;
    }
    undone = win;
    return {};
}

}  // namespace rotafor::settings
