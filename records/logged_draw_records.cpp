/*
 * Records wins, undos, clears and settings changes so that the win counts in the results file and
 * the draw log stay in step, even when a write fails or the program is killed partway. Each action
 * reads the state (readState), writes its count change together with its log lines into the
 * results file's kept section in one edit (commit), and only then appends to the log (writeToLog);
 * lines still kept but absent from the log go first, marked late. A later commit drops the kept
 * lines the log already holds. reconcile writes late wins or undos until the log's net wins match
 * the stored counts. The parsed log is cached in log_, with the identities of kept lines it holds
 * in logged_, and is reread whenever the file's mark changes; a new event is switched in through
 * startAfresh and then finishNewEvent.
 */
#include "records/logged_draw_records.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "framework/io/regular_file.h"
#include "framework/io/system_calls.h"
#include "framework/io/write_steps.h"
#include "framework/text/numbers.h"
#include "records/log_times.h"

namespace rotafor::settings {
namespace {

// The section of the results file that keeps the log's lines until the log has them.
constexpr std::string_view kKeptSection = "zjjl";
// The last draw number given, so that numbers go on when the log is lost or unreadable.
constexpr std::string_view kLastNumberKey = "xh";
// The switch of a new event under way: "device:inode:archive name" of the old log.
constexpr std::string_view kNewEventKey = "xhd";
// More differing wins than this between the log and the counts are told, not written.
constexpr double kMaxLinesToReconcile = 10000;
// How much of a log too large to be read is read from its end.
constexpr std::size_t kTailRead = std::size_t{4} << 20;

// Trailing "\n" and "\r" are stripped so that a formatted line fits in one stored value: "…\r\n"
// loses both characters.
std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

// Slot is 1-based: slot 1 gives kWinCounts[0] and slot 8 gives kWinCounts[7]; nothing here checks
// the range.
const Key& countKey(int slot) {
    return keys::kWinCounts[static_cast<size_t>(slot - 1)];
}

// Lines written later than their time say so (补记); a new log's first line stays as it was
// made, since its check value chains from the archive.
void markLate(std::vector<drawlog::Entry>& lines) {
    for (drawlog::Entry& line : lines) {
        // Link lines are set back to not late, overriding whatever they carried.
        line.late = line.kind != drawlog::Kind::Link;
    }
}

}  // namespace

// State is built by readState for a single action and then passed to commit, writeToLog and
// contextOf, so all three see the same snapshot.
struct LoggedDrawRecords::State {
    // The raw results text as readState last read it; counts and kept lines are parsed from it.
    std::string resultsContent;
    const drawlog::LogState* log = nullptr;  // what is known of the log (empty when unreadable)
    std::error_code logError;
    std::vector<drawlog::Entry> kept;     // lines kept in the results file
    std::vector<drawlog::Entry> missing;  // those the log does not have (all when unreadable)
    std::vector<std::string> dropped;     // keys of the kept section to drop: lines the log
                                          // holds, and keys that are no lines of this program
    std::int64_t lastNumber = 0;
};

std::string LoggedDrawRecords::logPath() const {
    return store_.dataDirectory() + "/" + std::string(drawlog::kFileName);
}

void LoggedDrawRecords::readLogState(State& state) const {
    // kEmpty gives state.log something to point at when the log cannot be used, so callers never
    // dereference null.
    static const drawlog::LogState kEmpty;
    const drawlog::FileMark now = drawlog::markOf(logPath()).value_or(drawlog::FileMark{});
    // A log that cannot be marked (for example, a missing one) compares as a default FileMark, so
    // any change of file, size or mark forces a full reread.
    if (!log_ || log_->end.mark != now) {
        log_.reset();
        logged_.clear();
        drawlog::ParsedLog parsed;
        drawlog::FileMark mark;
        state.logError = drawlog::readLog(logPath(), parsed, mark);
        if (state.logError) {
            state.log = &kEmpty;
            return;
        }
        // logged_ holds only the identities of kept lines that the log contains, so state.kept
        // must already be filled. readState does this before calling here.
        std::set<std::string> keptIds;
        for (const drawlog::Entry& kept : state.kept) {
            keptIds.insert(drawlog::identity(kept));
        }
        for (const drawlog::Entry& entry : parsed.entries) {
            // Once nothing is kept there is nothing to look for, so the remaining entries are not
            // hashed.
            if (keptIds.empty()) {
                break;
            }
            if (const std::string id = drawlog::identity(entry); keptIds.count(id) != 0) {
                logged_.insert(id);
            }
        }
        log_ = drawlog::stateOf(std::move(parsed), mark);
    }
    state.log = &*log_;
    // This check runs on the cached state as well, because appendLines grows log_ without
    // rereading it.
    if (log_->size() > drawlog::kFileLimit) {
        // Grown past the bound by this program's own lines: as unreadable as at the next start.
        state.logError = io::FileRefusal::TooLarge;
        state.log = &kEmpty;
    }
}

// Only an unreadable results file or a failed new-event switch is returned as an error. A log that
// cannot be read stays in state.logError, and each caller decides whether to refuse.
std::error_code LoggedDrawRecords::readState(State& state, FailedFile* failed) const {
    if (const auto error = store_.readResults(state.resultsContent)) {
        if (failed != nullptr) {
            *failed = {store_.resultsPath(), true};
        }
        return error;
    }
    // The new-event switch has to finish before anything is read from the log, and the results
    // file is read again because finishNewEvent edits it.
    if (StoredItems(state.resultsContent).find(kKeptSection, kNewEventKey)) {
        // A new event's switch is under way: no action goes to the old log.
        auto error = finishNewEvent();
        if (!error) {
            error = store_.readResults(state.resultsContent);
        }
        if (error) {
            if (failed != nullptr) {
                *failed = {logPath(), false};
            }
            return error;
        }
    }
    const StoredItems results(state.resultsContent);
    for (const auto& [key, value] : results.section(kKeptSection)) {
        if (key == kLastNumberKey) {
            std::int64_t number = 0;
            const double stored = text::toNumber(value);
            // A negative, NaN or too-large stored number counts as 0, since NaN fails both
            // comparisons; "-3" gives 0 and leaves the number from the log in charge.
            if (stored >= 0 && stored <= static_cast<double>(drawlog::kMaxDrawNumber)) {
                number = static_cast<std::int64_t>(stored);
            }
            state.lastNumber = std::max(state.lastNumber, number);
            continue;
        }
        auto entry = drawlog::parseLine(value);
        // A value that does not parse, or whose identity differs from its key, is listed for
        // removal so the next rewrite of the section leaves it out.
        if (!entry || drawlog::identity(*entry) != key) {
            state.dropped.push_back(key);
            continue;
        }
        state.kept.push_back(std::move(*entry));
    }
    // This call must follow the loop above, since readLogState builds logged_ from state.kept.
    readLogState(state);
    if (state.logError && failed != nullptr) {
        *failed = {logPath(), true};
    }
    // When the log is unreadable every kept line counts as missing; otherwise the kept lines it
    // holds join dropped.
    for (const drawlog::Entry& kept : state.kept) {
        const std::string id = drawlog::identity(kept);
        if (state.logError || logged_.count(id) == 0) {
            state.missing.push_back(kept);
        } else {
            state.dropped.push_back(id);
        }
    }
    // Numbering continues from whichever source is highest, so a lost or truncated log does not
    // reuse draw numbers still kept in the results file.
    state.lastNumber = std::max(state.lastNumber, state.log->lastNumber);
    for (const drawlog::Entry& line : state.missing) {
        state.lastNumber = std::max(state.lastNumber, line.drawNumber);
    }
    return {};
}

std::error_code LoggedDrawRecords::commit(
    const State& state, const drawlog::Entry& entry,
    const std::function<void(const StoredItems&, std::vector<ItemEdit>&)>& countEdits) const {
    return commit(state, std::vector<drawlog::Entry>{entry}, countEdits);
}

// All edits go through one editResults call: the count changes from countEdits, the rewrite of the
// kept section, the last number, and each new entry keyed by its identity, so counts and their
// lines land together or not at all.
std::error_code LoggedDrawRecords::commit(
    const State& state, const std::vector<drawlog::Entry>& entries,
    const std::function<void(const StoredItems&, std::vector<ItemEdit>&)>& countEdits) const {
    if (entries.empty()) {
        return {};
    }
    const std::string section(kKeptSection);
    // The last entry's identity is captured so that a reported failure can be checked against what
    // the file holds afterwards.
    const std::string id = drawlog::identity(entries.back());
    const auto error = store_.editResults([&](const StoredItems& now) {
        std::vector<ItemEdit> edits;
        countEdits(now, edits);
        // Lines the log holds leave the section all at once: it is written anew with what
        // it still keeps, never rewritten once per line.
        if (!state.logError && !state.dropped.empty()) {
            // An edit with no key and no value empties the section; the lines the log still lacks
            // are put back right after it.
            edits.push_back({section, {}, std::nullopt});
            for (const drawlog::Entry& line : state.missing) {
                edits.push_back(
                    {section, drawlog::identity(line), withoutLineEnd(drawlog::formatLine(line))});
            }
        }
        // Example: with lastNumber 41 and a new win numbered 42, 42 is stored. An undo keeps its
        // win's older number and a logged event takes lastNumber, so in both cases the stored
        // number stays 41.
        std::int64_t last = state.lastNumber;
        for (const drawlog::Entry& entry : entries) {
            last = std::max(last, entry.drawNumber);
        }
        edits.push_back({section, std::string(kLastNumberKey), std::to_string(last)});
        for (const drawlog::Entry& entry : entries) {
            edits.push_back(
                {section, drawlog::identity(entry), withoutLineEnd(drawlog::formatLine(entry))});
        }
        return edits;
    });
    if (!error) {
        return {};
    }
    // A write that reports a failure after its replacement took place has changed the counts
    // all the same: only what the file holds now tells.
    std::string content;
    // The write counts as done only if the file can be reread and the last new line is in the kept
    // section.
    if (!store_.readResults(content) && StoredItems(content).find(section, id)) {
        return {};
    }
    return error;
}

// The cached end lets append continue the chain without rereading the log. The end as it stands
// after append becomes the new cached end.
std::error_code LoggedDrawRecords::appendLines(const std::vector<drawlog::Entry>& lines) {
    std::optional<drawlog::LogEnd> end;
    if (log_) {
        end = log_->end;
    }
    const auto error = drawlog::append(logPath(), lines, end);
    // On failure, or when there was no cached state to extend, the cache is dropped rather than
    // patched.
    if (error || !end || !log_) {
        log_.reset();  // read whole at the next action
        return error;
    }
    // The cache is updated in place, and the new identities go into logged_ so the next commit
    // drops these lines from the kept section.
    for (const drawlog::Entry& line : lines) {
        log_->add(line);
        logged_.insert(drawlog::identity(line));
    }
    log_->end = *end;
    log_->chainHead = end->lastCheck;
    // Reported once: after the flag is set here, later appends from this method send no further
    // report.
    if (log_->size() >= drawlog::kFileNearlyFull && !nearlyFullTold_ && listener_) {
        nearlyFullTold_ = true;
        LogReport report;
        report.nearlyFullSize = log_->size();
        listener_(report);
    }
    return {};
}

void LoggedDrawRecords::writeToLog(const State& state, const std::optional<drawlog::Entry>& entry) {
    writeToLog(state, entry ? std::vector<drawlog::Entry>{*entry} : std::vector<drawlog::Entry>{});
}

// A log failure is reported, not returned, because the counts are already committed. The lines
// stay in the kept section and are written late by the next successful append.
void LoggedDrawRecords::writeToLog(const State& state, const std::vector<drawlog::Entry>& entries) {
    std::error_code error = state.logError;
    if (!error) {
        // Lines waiting from earlier actions go ahead of the new ones, so the log keeps the order
        // in which things happened.
        std::vector<drawlog::Entry> lines = state.missing;
        markLate(lines);
        lines.insert(lines.end(), entries.begin(), entries.end());
        error = appendLines(lines);
    }
    if (!error) {
        logFailureTold_ = false;
        return;
    }
    // A failure is reported once; the next successful write clears the flag so a later failure is
    // reported again.
    if (!logFailureTold_ && listener_) {
        logFailureTold_ = true;
        LogReport report;
        report.logError = error;
        // Unreadable means the error came from reading the log. When reading succeeded,
        // state.logError is empty and cannot equal the append error.
        report.logUnreadable = error == state.logError;
        listener_(report);
    }
}

// A draw of people sees the log's people lines plus the waiting lines that carry people, clear or
// undo, so lines not yet in the log still count.
void LoggedDrawRecords::contextOf(const State& state, LinesContext& context) const {
    context.lastNumber = state.lastNumber;
    const StoredItems results(state.resultsContent);
    for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
        context.counts[static_cast<size_t>(slot - 1)] =
            text::toNumber(results.value(countKey(slot)));
    }
    context.time = drawlog::logTimeText(clock_.now());
    context.mode = drawMode();
    context.people = state.log->people;
    for (const drawlog::Entry& line : state.missing) {
        if (!line.people.empty() || line.kind == drawlog::Kind::Clear ||
            line.kind == drawlog::Kind::Undo) {
            context.people.push_back(line);
        }
    }
}

// This refuses when the log is unreadable, since the context depends on what the lines before say.
std::error_code LoggedDrawRecords::linesContext(LinesContext& context) const {
    context = {};
    State state;
    if (const auto error = readState(state)) {
        return error;
    }
    if (state.logError) {
        return state.logError;
    }
    contextOf(state, context);
    return {};
}

// make fills in the lines and a count change per slot. The changes are applied to the counts as
// they stand at write time, not to those read here.
std::error_code LoggedDrawRecords::recordLines(const MakeLines& make) {
    State state;
    if (const auto error = readState(state)) {
        return error;
    }
    if (state.logError) {
        return state.logError;  // what the lines before say is not known
    }
    if (state.lastNumber >= drawlog::kMaxDrawNumber) {
        return draw::RecordRefusal::NumbersUsedUp;
    }
    LinesContext context;
    contextOf(state, context);
    std::vector<drawlog::Entry> lines;
    std::array<int, draw::kSlotCount> changes{};
    if (const auto error = make(context, lines, changes)) {
        return error;
    }
    // Numbers are checked after make because make assigns them. One line past kMaxDrawNumber
    // refuses the whole set.
    for (const drawlog::Entry& line : lines) {
        if (line.drawNumber > drawlog::kMaxDrawNumber) {
            return draw::RecordRefusal::NumbersUsedUp;
        }
    }
    if (lines.empty()) {
        return {};
    }
    const auto error = commit(state, lines, [&changes](const StoredItems& now, auto& edits) {
        for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
            const int change = changes[static_cast<size_t>(slot - 1)];
            if (change == 0) {
                continue;
            }
            const Key& key = countKey(slot);
            // A count never goes below zero: a count of 1 with a change of -3 is stored as 0.
            const double count = std::max(0.0, text::toNumber(now.value(key)) + change);
            edits.push_back(
                {std::string(key.section), std::string(key.name), text::fromDouble(count)});
        }
    });
    if (error) {
        return error;
    }
    writeToLog(state, lines);
    return {};
}

// An undo takes the prize name and value of the win it undoes when that win carries a name.
// Otherwise the slot's current prize is used.
void LoggedDrawRecords::name(drawlog::Entry& entry, const drawlog::Entry* win) const {
    if (win != nullptr && !win->prizeName.empty()) {
        entry.prizeName = win->prizeName;
        entry.prizeValue = win->prizeValue;
        return;
    }
    entry.prizeName = store_.prizeName(entry.slot);
    entry.prizeValue = store_.prizeValue(entry.slot);
}

std::string LoggedDrawRecords::freshLogPath() const {
    return logPath() + ".new";
}

// One results edit zeroes every count, empties the kept section and stores the switch key. The
// switch is completed by finishNewEvent at the next readState or reconcile.
std::error_code LoggedDrawRecords::startAfresh(const drawlog::FileMark& oldLog,
                                               const std::string& archiveName) {
    const std::string section(kKeptSection);
    const std::string change =
        std::to_string(oldLog.device) + ":" + std::to_string(oldLog.inode) + ":" + archiveName;
    auto error = store_.editResults([&](const StoredItems&) {
        std::vector<ItemEdit> edits;
        for (const Key& key : keys::kWinCounts) {
            edits.push_back({std::string(key.section), std::string(key.name), "0"});
        }
        edits.push_back({section, {}, std::nullopt});
        edits.push_back({section, std::string(kNewEventKey), change});
        return edits;
    });
    std::string content;
    // If the write reported a failure but a reread shows this exact key, the replacement took
    // place.
    if (error && !store_.readResults(content) &&
        StoredItems(content).find(section, kNewEventKey) == change) {
        error = {};  // the replacement took place all the same
    }
    log_.reset();
    return error;
}

// Each step can be repeated after a kill. The old log is renamed only while it is still the same
// file, by device and inode; the fresh log moves in only when nothing is at the log path; and the
// key is removed last.
std::error_code LoggedDrawRecords::finishNewEvent() const {
    std::string content;
    if (const auto error = store_.readResults(content)) {
        return error;
    }
    const std::string fresh = freshLogPath();
    const auto change = StoredItems(content).find(kKeptSection, kNewEventKey);
    // With no key, any leftover ".new" file belongs to no switch and is removed.
    if (!change) {
        (void)io::system::removeFile(fresh);  // a new event that never began
        return {};
    }
    log_.reset();
    // "device:inode:archive name" of the old log
    const size_t first = change->find(':');
    // Example: "5:17:old.log" gives first 1, second 4 and the name "old.log". With no colon at
    // all, second is npos too and the key is refused.
    const size_t second = change->find(':', first == std::string::npos ? 0 : first + 1);
    if (second == std::string::npos) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    const std::string name = change->substr(second + 1);
    const auto now = drawlog::markOf(logPath());
    // After a rename the log path holds a different file or none, so a rerun does not archive the
    // new log.
    if (now && !name.empty() && std::to_string(now->device) == change->substr(0, first) &&
        std::to_string(now->inode) == change->substr(first + 1, second - first - 1)) {
        if (const auto error = io::renameFile(logPath(), store_.dataDirectory() + "/" + name)) {
            return error;
        }
    }
    if (!io::system::entryExists(logPath()) && io::system::entryExists(fresh)) {
        if (const auto error = io::renameFile(fresh, logPath())) {
            return error;
        }
    } else {
        (void)io::system::removeFile(fresh);  // the new log took its place already
    }
    // The folder is synced so both renames are on disk before the key that would redo them is
    // removed.
    if (const auto error = io::syncFolder(store_.dataDirectory())) {
        return error;
    }
    return store_.editResults([](const StoredItems&) {
        return std::vector<ItemEdit>{
            {std::string(kKeptSection), std::string(kNewEventKey), std::nullopt}};
    });
}

// Kept lines are written from a read of the log's tail only, at most kTailRead bytes (4 << 20,
// that is 4194304), and the section is then emptied while the last number is kept.
std::error_code LoggedDrawRecords::writeWaitingLinesUnread() {
    State state;
    if (const auto error = readState(state)) {
        return error;
    }
    if (state.kept.empty()) {
        return {};
    }
    // The lines of the last append stand at the log's end when a kill came before the results
    // file dropped them: those found there are not written again.
    std::set<std::string> atTheEnd;
    std::string tail;
    if (const auto error = drawlog::readTail(logPath(), kTailRead, tail)) {
        return error;
    }
    for (const drawlog::Entry& entry : drawlog::parseLog(tail).entries) {
        atTheEnd.insert(drawlog::identity(entry));
    }
    std::vector<drawlog::Entry> lines;
    // Each line is copied so it can be marked late.
    for (drawlog::Entry line : state.kept) {
        if (atTheEnd.count(drawlog::identity(line)) == 0) {
            line.late = true;
            lines.push_back(std::move(line));
        }
    }
    // No cached end is passed, so append finds the log's end by itself.
    if (const auto error = drawlog::append(logPath(), lines)) {
        return error;
    }
    const std::string section(kKeptSection);
    return store_.editResults([&](const StoredItems&) {
        return std::vector<ItemEdit>{
            {section, {}, std::nullopt},
            {section, std::string(kLastNumberKey), std::to_string(state.lastNumber)}};
    });
}

// The log's recent lines are followed by the waiting ones, marked late, and only the last count
// are kept. With 5 recent lines, 2 waiting and count 4, the result is the last 2 recent lines and
// then the 2 waiting ones.
std::vector<drawlog::Entry> LoggedDrawRecords::recentEntries(std::size_t count) const {
    State state;
    if (readState(state) || state.logError) {
        return {};
    }
    std::vector<drawlog::Entry> recent(state.log->recent.begin(), state.log->recent.end());
    for (drawlog::Entry line : state.missing) {
        line.late = true;
        recent.push_back(std::move(line));
    }
    if (recent.size() > count) {
        recent.erase(recent.begin(), recent.end() - static_cast<std::ptrdiff_t>(count));
    }
    return recent;
}

std::error_code LoggedDrawRecords::chainHead(drawlog::ChainHead& head) const {
    head = {};
    State state;
    if (const auto error = readState(state)) {
        return error;
    }
    if (state.logError) {
        return state.logError;
    }
    head.check = state.log->chainHead;
    head.lines = state.log->entries;
    return {};
}

// Only in Quantity mode: the slot's prize number minus count, truncated. With 10 prizes and a
// count of 3, the stock is 7.
std::optional<std::int64_t> LoggedDrawRecords::stockAfter(int slot, draw::DrawMode mode,
                                                          double count) const {
    if (mode != draw::DrawMode::Quantity) {
        return std::nullopt;
    }
    const double stock = std::trunc(store_.prizeNumbers()[static_cast<size_t>(slot - 1)] - count);
    // NaN, or a magnitude of 9e15 or more, gives no stock. This keeps the conversion to int64
    // defined and the value below 2^53, where doubles are still exact.
    if (!(std::fabs(stock) < 9e15)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(stock);
}

// A win recorded without a draw carries no table, seed or position.
std::error_code LoggedDrawRecords::recordWin(int slot, bool designated) {
    draw::DrawnWin how;
    how.designated = designated;
    return recordWin(slot, how, false);
}

std::error_code LoggedDrawRecords::recordDrawnWin(int slot, const draw::DrawnWin& how) {
    return recordWin(slot, how, true);
}

// Unlike recordLines, this does not refuse when the log is unreadable. The win is still counted
// and waits in the kept section until the log can be written.
std::error_code LoggedDrawRecords::recordWin(int slot, const draw::DrawnWin& how, bool drawn) {
    if (slot < 1 || slot > draw::kSlotCount) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    State state;
    if (const auto error = readState(state)) {
        return error;
    }
    if (state.lastNumber >= drawlog::kMaxDrawNumber) {
        return draw::RecordRefusal::NumbersUsedUp;
    }
    const Key& key = countKey(slot);
    // This is the count after the win, used only for the stock; the commit adds 1 to the count as
    // it stands at write time.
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

// With confirmed set, only the win with that draw number is undone. Any other last win leaves
// undone empty and returns success.
std::error_code LoggedDrawRecords::undoLastWin(std::optional<drawlog::Entry>& undone,
                                               std::string_view reason, FailedFile* failed,
                                               std::optional<std::int64_t> confirmed) {
    undone.reset();
    State state;
    if (const auto error = readState(state, failed)) {
        return error;
    }
    if (state.logError) {
        return state.logError;  // which win was the last is not known
    }
    const auto win = drawlog::lastUndoable(*state.log, state.missing);
    if (!win || (confirmed && win->drawNumber != *confirmed)) {
        return {};
    }
    const Key& key = countKey(win->slot);
    const double count =
        std::max(0.0, text::toNumber(StoredItems(state.resultsContent).value(key)) - 1);
    const draw::DrawMode mode = drawMode();
    // The undo line reuses the undone win's draw number and designated flag, so it uses no new
    // number.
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
    win = drawlog::lastUndoable(*state.log, state.missing);
    return {};
}

// Events take the current last number instead of a new one, together with the current time.
std::error_code LoggedDrawRecords::logEvent(
    drawlog::Entry entry,
    const std::function<void(const StoredItems&, std::vector<ItemEdit>&)>& countEdits) {
    State state;
    if (const auto error = readState(state)) {
        return error;
    }
    entry.drawNumber = state.lastNumber;
    entry.time = drawlog::logTimeText(clock_.now());
    if (const auto error = commit(state, entry, countEdits)) {
        return error;
    }
    writeToLog(state, entry);
    return {};
}

std::error_code LoggedDrawRecords::clearResults(std::string_view reason) {
    drawlog::Entry entry;
    entry.kind = drawlog::Kind::Clear;
    entry.reason = std::string(reason);
    return logEvent(entry, [](const StoredItems&, auto& edits) {
        for (const Key& key : keys::kWinCounts) {
            edits.push_back({std::string(key.section), std::string(key.name), "0"});
        }
    });
}

// The cached state holds only a summary of the log, so the whole file is read again. Waiting lines
// are appended at the end, and keptLines tells how many those are.
std::error_code LoggedDrawRecords::fullHistory(drawlog::ParsedLog& history, std::size_t* keptLines,
                                               FailedFile* failed) const {
    history = {};
    State state;
    if (const auto error = readState(state, failed)) {
        return error;
    }
    if (state.logError) {
        return state.logError;
    }
    // What the records keep of the log is not the whole of it: an export reads it all.
    drawlog::ParsedLog log;
    if (const auto error = drawlog::readLog(logPath(), log)) {
        if (failed != nullptr) {
            *failed = {logPath(), true};
        }
        return error;
    }
    if (keptLines != nullptr) {
        *keptLines = state.missing.size();
    }
    log.entries.insert(log.entries.end(), state.missing.begin(), state.missing.end());
    history = std::move(log);
    return {};
}

// A settings line records the mode and prize table as stored now, and changes no count.
std::error_code LoggedDrawRecords::logSettings(std::string_view reason) {
    drawlog::Entry entry;
    entry.kind = drawlog::Kind::Settings;
    entry.mode = drawMode();
    entry.table = storedTable();
    entry.reason = std::string(reason);
    return logEvent(entry, [](const StoredItems&, auto&) {});
}

// Each stored prize number is truncated to a 32-bit integer.
draw::PrizeTable LoggedDrawRecords::storedTable() const {
    draw::PrizeTable table{};
    const auto stored = store_.prizeNumbers();
    for (size_t i = 0; i < table.size(); ++i) {
        table[i] = text::truncateToInt32(stored[i]);
    }
    return table;
}

// Run at start: finish any new-event switch, then write waiting lines and lines that make the
// log's net wins equal the stored counts, all marked late, in one append.
LogReport LoggedDrawRecords::reconcile() {
    LogReport report;
    if (const auto error = finishNewEvent()) {
        report.logError = error;  // the log could not be put aside for the new event
        return report;
    }
    State state;
    if (readState(state)) {
        return report;  // an unreadable results file is told where it is read
    }
    if (state.logError) {
        report.logError = state.logError;
        report.logUnreadable = true;
        // The failure is marked as reported here, so writeToLog does not report it again.
        logFailureTold_ = true;
        return report;
    }
    report.unreadableLines = state.log->unreadableLines;

    std::vector<drawlog::Entry> lines = state.missing;
    markLate(lines);
    auto net = state.log->netWins;
    // The net wins are run forward through the waiting lines: a Clear zeroes them, and wins and
    // undos on a valid slot add or take away 1.
    for (const drawlog::Entry& line : lines) {
        if (line.kind == drawlog::Kind::Clear) {
            net = {};
        } else if ((line.kind == drawlog::Kind::Win || line.kind == drawlog::Kind::Undo) &&
                   line.slot >= 1 && line.slot <= draw::kSlotCount) {
            net[static_cast<size_t>(line.slot - 1)] += line.kind == drawlog::Kind::Win ? 1 : -1;
        }
    }
    const StoredItems results(state.resultsContent);
    const draw::DrawMode mode = drawMode();
    const std::string now = drawlog::logTimeText(clock_.now());
    std::int64_t next = state.lastNumber + 1;
    for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
        const double count = text::toNumber(results.value(countKey(slot)));
        const double logged = static_cast<double>(net[static_cast<size_t>(slot - 1)]);
        if (count == logged) {
            continue;
        }
        // A slot is left as it is when its count is negative, fractional or NaN, differs from the
        // log by more than 10000, or would need numbers beyond kMaxDrawNumber.
        if (!(count >= 0 && count == std::floor(count) &&
              std::fabs(count - logged) <= kMaxLinesToReconcile &&
              (count < logged || static_cast<double>(next - 1) + (count - logged) <=
                                     static_cast<double>(drawlog::kMaxDrawNumber)))) {
            report.slotsNotReconciled.push_back(slot);
            continue;
        }
        // Example: a count of 5 against a net of 3 adds two late wins, numbered next and next + 1.
        for (double c = logged; c < count; ++c) {
            drawlog::Entry win{drawlog::Kind::Win, next++, now, slot, mode,
                               std::nullopt,       false,  true};
            name(win);
            lines.push_back(win);
        }
        for (double c = logged; c > count; --c) {
            // lines is passed so an undo written in this loop counts, and each pass undoes an
            // earlier win of the slot; with a count of 2 against a net of 4, the two last undoable
            // wins are undone.
            const auto win = drawlog::lastUndoable(*state.log, lines, slot);
            if (!win) {
                report.slotsNotReconciled.push_back(slot);
                break;
            }
            drawlog::Entry undo{drawlog::Kind::Undo, win->drawNumber, now, slot, mode,
                                std::nullopt,        win->designated, true};
            name(undo, &*win);
            lines.push_back(undo);
        }
    }
    if (const auto error = appendLines(lines)) {
        report.logError = error;
        logFailureTold_ = true;
        return report;
    }
    report.linesWrittenLate = lines.size();
    // The section is rewritten only when there is something kept, something to drop, or a new
    // number was used. If this write fails, the lines are already in logged_, so the next commit
    // drops them.
    if (!state.kept.empty() || !state.dropped.empty() || next - 1 > state.lastNumber) {
        // Every kept line is in the log now: the section is written anew in one write.
        const std::string section(kKeptSection);
        (void)store_.editResults([&](const StoredItems&) {
            return std::vector<ItemEdit>{
                {section, {}, std::nullopt},
                {section, std::string(kLastNumberKey), std::to_string(next - 1)}};
        });
    }
    // Unlike appendLines, which reports through the listener, reconcile puts the nearly-full size
    // in the report it returns.
    if (log_ && log_->size() >= drawlog::kFileNearlyFull) {
        report.nearlyFullSize = log_->size();
        nearlyFullTold_ = true;
    }
    return report;
}

}  // namespace rotafor::settings
