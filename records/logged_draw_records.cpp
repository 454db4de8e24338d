#include "records/logged_draw_records.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "framework/text/numbers.h"
#include "records/log_times.h"

namespace rotafor::settings {
namespace {

// The section of the results file that keeps the log's lines until the log has them.
constexpr std::string_view kKeptSection = "zjjl";
// The last draw number given, so that numbers go on when the log is lost or unreadable.
constexpr std::string_view kLastNumberKey = "xh";
// More differing wins than this between the log and the counts are told, not written.
constexpr double kMaxLinesToReconcile = 10000;

std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

const Key& countKey(int slot) {
    return keys::kWinCounts[static_cast<size_t>(slot - 1)];
}

// The last win of `slot` (any slot when 0) after the last clearing not yet taken back.
std::optional<drawlog::Entry> lastUndoableOf(const std::vector<drawlog::Entry>& history, int slot) {
    std::set<std::int64_t> undone;
    for (auto it = history.rbegin(); it != history.rend() && it->kind != drawlog::Kind::Clear;
         ++it) {
        if (it->kind == drawlog::Kind::Undo) {
            undone.insert(it->drawNumber);
        } else if (it->kind == drawlog::Kind::Win && undone.count(it->drawNumber) == 0 &&
                   (slot == 0 || it->slot == slot)) {
            return *it;
        }
    }
    return std::nullopt;
}

}  // namespace

struct LoggedDrawRecords::State {
    std::string resultsContent;
    drawlog::ParsedLog log;
    std::error_code logError;
    std::set<std::string> inLog;          // identities of the log's entries
    std::vector<drawlog::Entry> kept;     // lines kept in the results file
    std::vector<drawlog::Entry> missing;  // those the log does not have (all when unreadable)
    std::vector<drawlog::Entry> history;  // the log's entries and then the missing ones
    std::int64_t lastNumber = 0;
};

std::string LoggedDrawRecords::logPath() const {
    return store_.dataDirectory() + "/" + std::string(drawlog::kFileName);
}

std::error_code LoggedDrawRecords::readState(State& state, FailedFile* failed) const {
    if (const auto error = store_.readResults(state.resultsContent)) {
        if (failed != nullptr) {
            *failed = {store_.resultsPath(), true};
        }
        return error;
    }
    state.logError = drawlog::readLog(logPath(), state.log);
    if (state.logError && failed != nullptr) {
        *failed = {logPath(), true};
    }
    for (const drawlog::Entry& entry : state.log.entries) {
        state.inLog.insert(drawlog::identity(entry));
    }
    const StoredItems results(state.resultsContent);
    for (const auto& [key, value] : results.section(kKeptSection)) {
        if (key == kLastNumberKey) {
            std::int64_t number = 0;
            const double stored = text::toNumber(value);
            if (stored >= 0 && stored <= static_cast<double>(drawlog::kMaxDrawNumber)) {
                number = static_cast<std::int64_t>(stored);
            }
            state.lastNumber = std::max(state.lastNumber, number);
            continue;
        }
        auto entry = drawlog::parseLine(value);
        if (!entry || drawlog::identity(*entry) != key) {
            continue;
        }
        state.kept.push_back(*entry);
        if (state.logError || state.inLog.count(key) == 0) {
            state.missing.push_back(std::move(*entry));
        }
    }
    state.history = state.log.entries;
    state.history.insert(state.history.end(), state.missing.begin(), state.missing.end());
    state.lastNumber = std::max(state.lastNumber, drawlog::nextDrawNumber(state.history) - 1);
    return {};
}

std::error_code LoggedDrawRecords::commit(
    const State& state, const drawlog::Entry& entry,
    const std::function<void(const StoredItems&, std::vector<ItemEdit>&)>& countEdits) const {
    const std::string section(kKeptSection);
    const std::string id = drawlog::identity(entry);
    const auto error = store_.editResults([&](const StoredItems& now) {
        std::vector<ItemEdit> edits;
        countEdits(now, edits);
        if (!state.logError) {
            for (const drawlog::Entry& kept : state.kept) {
                if (state.inLog.count(drawlog::identity(kept)) != 0) {
                    edits.push_back({section, drawlog::identity(kept), std::nullopt});
                }
            }
        }
        const std::int64_t last = std::max(state.lastNumber, entry.drawNumber);
        edits.push_back({section, std::string(kLastNumberKey), std::to_string(last)});
        edits.push_back({section, id, withoutLineEnd(drawlog::formatLine(entry))});
        return edits;
    });
    if (!error) {
        return {};
    }
    // A write that reports a failure after its replacement took place has changed the counts
    // all the same: only what the file holds now tells.
    std::string content;
    if (!store_.readResults(content) && StoredItems(content).find(section, id)) {
        return {};
    }
    return error;
}

void LoggedDrawRecords::writeToLog(const State& state, const std::optional<drawlog::Entry>& entry) {
    std::error_code error = state.logError;
    if (!error) {
        std::vector<drawlog::Entry> lines = state.missing;
        for (drawlog::Entry& line : lines) {
            line.late = true;
        }
        if (entry) {
            lines.push_back(*entry);
        }
        error = drawlog::append(logPath(), lines);
    }
    if (!error) {
        logFailureTold_ = false;
        return;
    }
    if (!logFailureTold_ && listener_) {
        logFailureTold_ = true;
        LogReport report;
        report.logError = error;
        report.logUnreadable = error == state.logError;
        listener_(report);
    }
}

void LoggedDrawRecords::name(drawlog::Entry& entry, const drawlog::Entry* win) const {
    if (win != nullptr && !win->prizeName.empty()) {
        entry.prizeName = win->prizeName;
        entry.prizeValue = win->prizeValue;
        return;
    }
    entry.prizeName = store_.prizeName(entry.slot);
    entry.prizeValue = store_.prizeValue(entry.slot);
}

std::error_code LoggedDrawRecords::startAfresh() {
    const std::string section(kKeptSection);
    return store_.editResults([&section](const StoredItems& now) {
        std::vector<ItemEdit> edits;
        for (const Key& key : keys::kWinCounts) {
            edits.push_back({std::string(key.section), std::string(key.name), "0"});
        }
        for (const auto& [key, value] : now.section(kKeptSection)) {
            edits.push_back({section, key, std::nullopt});
        }
        return edits;
    });
}

std::optional<std::int64_t> LoggedDrawRecords::stockAfter(int slot, draw::DrawMode mode,
                                                          double count) const {
    if (mode != draw::DrawMode::Quantity) {
        return std::nullopt;
    }
    const double stock = std::trunc(store_.prizeNumbers()[static_cast<size_t>(slot - 1)] - count);
    if (!(std::fabs(stock) < 9e15)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(stock);
}

std::error_code LoggedDrawRecords::recordWin(int slot, bool designated) {
    draw::DrawnWin how;
    how.designated = designated;
    return recordWin(slot, how, false);
}

std::error_code LoggedDrawRecords::recordDrawnWin(int slot, const draw::DrawnWin& how) {
    return recordWin(slot, how, true);
}

std::error_code LoggedDrawRecords::recordWin(int slot, const draw::DrawnWin& how, bool drawn) {
    if (slot < 1 || slot > draw::kSlotCount) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    State state;
    if (const auto error = readState(state)) {
        return error;
    }
    const Key& key = countKey(slot);
    const double count = text::toNumber(StoredItems(state.resultsContent).value(key)) + 1;
    const draw::DrawMode mode = drawMode();
    drawlog::Entry entry{drawlog::Kind::Win,
                         state.lastNumber + 1,
                         drawlog::logTimeText(clock_.now()),
                         slot,
                         mode,
                         stockAfter(slot, mode, count),
                         how.designated,
                         false};
    name(entry);
    if (drawn) {
        entry.table = how.table;
        entry.seed = how.seed;
        entry.position = how.position;
    }
    const auto error = commit(state, entry, [&key](const StoredItems& now, auto& edits) {
        edits.push_back({std::string(key.section), std::string(key.name),
                         text::fromDouble(text::toNumber(now.value(key)) + 1)});
    });
    if (error) {
        return error;
    }
    writeToLog(state, entry);
    return {};
}

std::error_code LoggedDrawRecords::undoLastWin(std::optional<drawlog::Entry>& undone,
                                               std::string_view reason, FailedFile* failed) {
    undone.reset();
    State state;
    if (const auto error = readState(state, failed)) {
        return error;
    }
    if (state.logError) {
        return state.logError;  // which win was the last is not known
    }
    const auto win = lastUndoableOf(state.history, 0);
    if (!win) {
        return {};
    }
    const Key& key = countKey(win->slot);
    const double count =
        std::max(0.0, text::toNumber(StoredItems(state.resultsContent).value(key)) - 1);
    const draw::DrawMode mode = drawMode();
    drawlog::Entry entry{drawlog::Kind::Undo,
                         win->drawNumber,
                         drawlog::logTimeText(clock_.now()),
                         win->slot,
                         mode,
                         stockAfter(win->slot, mode, count),
                         win->designated,
                         false};
    name(entry, &*win);
    entry.reason = std::string(reason);
    const auto error = commit(state, entry, [&key](const StoredItems& now, auto& edits) {
        const double lower = std::max(0.0, text::toNumber(now.value(key)) - 1);
        edits.push_back({std::string(key.section), std::string(key.name), text::fromDouble(lower)});
    });
    if (error) {
        if (failed != nullptr) {
            *failed = {store_.resultsPath(), false};
        }
        return error;
    }
    writeToLog(state, entry);
    undone = win;
    return {};
}

std::error_code LoggedDrawRecords::lastUndoable(std::optional<drawlog::Entry>& win,
                                                FailedFile* failed) const {
    win.reset();
    State state;
    if (const auto error = readState(state, failed)) {
        return error;
    }
    if (state.logError) {
        return state.logError;
    }
    win = lastUndoableOf(state.history, 0);
    return {};
}

std::error_code LoggedDrawRecords::clearResults(std::string_view reason) {
    State state;
    if (const auto error = readState(state)) {
        return error;
    }
    drawlog::Entry entry;
    entry.kind = drawlog::Kind::Clear;
    entry.drawNumber = state.lastNumber;
    entry.time = drawlog::logTimeText(clock_.now());
    entry.reason = std::string(reason);
    const auto error = commit(state, entry, [](const StoredItems&, auto& edits) {
        for (const Key& key : keys::kWinCounts) {
            edits.push_back({std::string(key.section), std::string(key.name), "0"});
        }
    });
    if (error) {
        return error;
    }
    writeToLog(state, entry);
    return {};
}

std::error_code LoggedDrawRecords::logSettings(std::string_view reason) {
    State state;
    if (const auto error = readState(state)) {
        return error;
    }
    drawlog::Entry entry;
    entry.kind = drawlog::Kind::Settings;
    entry.drawNumber = state.lastNumber;
    entry.time = drawlog::logTimeText(clock_.now());
    entry.mode = drawMode();
    entry.table = storedTable();
    entry.reason = std::string(reason);
    if (const auto error = commit(state, entry, [](const StoredItems&, auto&) {})) {
        return error;
    }
    writeToLog(state, entry);
    return {};
}

draw::PrizeTable LoggedDrawRecords::storedTable() const {
    draw::PrizeTable table{};
    const auto stored = store_.prizeNumbers();
    for (size_t i = 0; i < table.size(); ++i) {
        table[i] = text::truncateToInt32(stored[i]);
    }
    return table;
}

LogReport LoggedDrawRecords::reconcile() {
    LogReport report;
    State state;
    if (readState(state)) {
        return report;  // an unreadable results file is told where it is read
    }
    if (state.logError) {
        report.logError = state.logError;
        report.logUnreadable = true;
        logFailureTold_ = true;
        return report;
    }
    report.unreadableLines = state.log.unreadableLines;

    std::vector<drawlog::Entry> lines = state.missing;
    for (drawlog::Entry& line : lines) {
        line.late = true;
    }
    std::vector<drawlog::Entry> history = state.history;
    const StoredItems results(state.resultsContent);
    const auto net = drawlog::netWins(history);
    const draw::DrawMode mode = drawMode();
    const std::string now = drawlog::logTimeText(clock_.now());
    std::int64_t next = state.lastNumber + 1;
    for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
        const double count = text::toNumber(results.value(countKey(slot)));
        const double logged = static_cast<double>(net[static_cast<size_t>(slot - 1)]);
        if (count == logged) {
            continue;
        }
        if (!(count >= 0 && count == std::floor(count) &&
              std::fabs(count - logged) <= kMaxLinesToReconcile)) {
            report.slotsNotReconciled.push_back(slot);
            continue;
        }
        for (double c = logged; c < count; ++c) {
            drawlog::Entry win{drawlog::Kind::Win, next++, now, slot, mode,
                               std::nullopt,       false,  true};
            name(win);
            history.push_back(win);
            lines.push_back(win);
        }
        for (double c = logged; c > count; --c) {
            const auto win = lastUndoableOf(history, slot);
            if (!win) {
                report.slotsNotReconciled.push_back(slot);
                break;
            }
            drawlog::Entry undo{drawlog::Kind::Undo, win->drawNumber, now, slot, mode,
                                std::nullopt,        win->designated, true};
            name(undo, &*win);
            history.push_back(undo);
            lines.push_back(undo);
        }
    }
    if (const auto error = drawlog::append(logPath(), lines)) {
        report.logError = error;
        logFailureTold_ = true;
        return report;
    }
    report.linesWrittenLate = lines.size();
    if (!state.kept.empty() || next - 1 > state.lastNumber) {
        const std::string section(kKeptSection);
        (void)store_.editResults([&](const StoredItems&) {
            std::vector<ItemEdit> edits;
            for (const drawlog::Entry& kept : state.kept) {
                edits.push_back({section, drawlog::identity(kept), std::nullopt});
            }
            edits.push_back({section, std::string(kLastNumberKey), std::to_string(next - 1)});
            return edits;
        });
    }
    return report;
}

}  // namespace rotafor::settings
