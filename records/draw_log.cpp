/*
 * Reads and appends the draw log, one comma-separated record per line, in UTF-8 behind a byte
 * order mark or, for a log found in GBK, in GBK. formatLine and parseLine map an Entry to a line
 * and back; chained lines carry a check value made from the previous line's check and the line's
 * own text. append asks inspectEnd what must precede the new lines, the log's encoding and the
 * check to chain from, reusing a cached LogEnd while the file's mark is unchanged, then writes,
 * syncs and refreshes that cache. The helpers at the end derive state from the entries.
 */
#include "records/draw_log.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <set>

#include "framework/io/regular_file.h"
#include "framework/io/system_calls.h"
#include "framework/io/write_steps.h"
#include "framework/text/gbk.h"
#include "framework/text/utf8.h"
#include "records/csv_fields.h"
#include "records/log_check.h"

namespace rotafor::drawlog {
namespace {

using text::isValidUtf8;

// Field texts as they stand in the log; parseLine compares whole trimmed fields against them, so
// any other spelling makes a line unreadable.
constexpr std::string_view kQuantity = "数量";
constexpr std::string_view kProbability = "概率";
constexpr std::string_view kYes = "是";
constexpr std::string_view kNo = "否";
constexpr std::string_view kWin = "中奖";
constexpr std::string_view kUndo = "撤销";
constexpr std::string_view kClear = "清空";
constexpr std::string_view kSettings = "设置";
constexpr std::string_view kLink = "接续";
constexpr std::string_view kLate = "补记";
// A line beginning with this is taken as a header and skipped by parseLog, wherever it appears in
// the log.
constexpr std::string_view kFirstHeaderField = "序号";

// Only spaces and tabs are trimmed; parseLog strips a carriage return itself before trimming.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

bool isBlank(std::string_view text) {
    return trimmed(text).empty();
}

// Fields as a spreadsheet writes them: separated by commas, a field in double quotes may hold
// commas and doubled quotes. `starts` gets where each field starts in the line.
std::vector<std::string> splitFields(std::string_view line, std::vector<std::size_t>& starts) {
    std::vector<std::string> fields;
    // With isBlank, a quote opens a quoted part only at the start of a field, so a quote inside
    // plain text stays in the text. The offsets in starts point into the untrimmed line.
    csv::split(line, ',', fields, isBlank, &starts);
    for (std::string& field : fields) {
        field = std::string(trimmed(field));
    }
    return fields;
}

template <typename Number>
bool parseNumber(std::string_view text, Number& value) {
    // The whole text must be consumed and must not be empty, so "12a", " 12" and "" all fail;
    // from_chars accepts no leading plus sign either.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// How many bytes at the start of a log decide its encoding.
constexpr std::size_t kEncodingSample = std::size_t{64} << 10;

// `text` less an unfinished character at its end (a write cut in the middle of one).
std::string_view withoutCutCharacter(std::string_view text) {
    // Looks back at most three bytes. A lead byte (11xxxxxx) reached across only continuation
    // bytes (10xxxxxx) is dropped with them: a text ending E4 B8 loses both bytes. A plain ASCII
    // byte ends the search and keeps everything.
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0xC0) {
            return text.substr(0, text.size() - back);
        }
        if ((byte & 0xC0) != 0x80) {
            break;
        }
    }
    return text;
}

std::error_code readAt(int fd, std::int64_t offset, std::size_t length, std::string& bytes) {
    // A negative offset is read from 0.
    return io::system::readAt(fd, static_cast<std::uint64_t>(std::max<std::int64_t>(offset, 0)),
                              length, bytes);
}

// The whole lines among the last `length` bytes of the open log of `size` bytes, as UTF-8 with
// the byte order mark in front whatever the log's encoding.
std::error_code tailAsUtf8(int fd, std::int64_t size, std::size_t length, bool gbk,
                           std::string& tail) {
    // For a log of 100 bytes and a length of 4096, from is 0 and the whole log is read.
    const std::int64_t from = std::max<std::int64_t>(0, size - static_cast<std::int64_t>(length));
    if (auto error = readAt(fd, from, length, tail)) {
        return error;
    }
    // A read that starts inside the log begins mid-line, so everything up to the first line end is
    // dropped; without any line end, nothing is kept.
    if (from > 0) {
        const size_t lineStart = tail.find('\n');
        tail.erase(0, lineStart == std::string::npos ? tail.size() : lineStart + 1);
    }
    // Only a read from offset 0 can start with the mark.
    if (tail.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        tail.erase(0, kByteOrderMark.size());
    }
    if (gbk) {
        tail = text::gbkToUtf8(tail);
    }
    // With the mark in front, lastCheck takes the tail as UTF-8 and does not decode the already
    // converted text a second time.
    tail.insert(0, kByteOrderMark);
    return {};
}

// A change in any of device, inode, size, modification or status-change time makes two marks
// differ.
FileMark markOf(const io::system::Identity& identity) {
    return {identity.device, identity.inode, identity.size, identity.modifiedNs,
            identity.changedNs};
}

// The open log's mark, or why it is no log: a folder, a FIFO, a device.
std::error_code markOfOpen(int fd, FileMark& mark) {
    io::system::Status status;
    if (const auto error = io::system::statusOf(fd, status)) {
        return error;
    }
    if (status.kind != io::system::Kind::Regular) {
        return io::FileRefusal::NotRegularFile;
    }
    io::system::Identity identity;
    if (const auto error = io::system::identityOf(fd, identity)) {
        return error;
    }
    mark = markOf(identity);
    return {};
}

// What has to come before new lines: nothing for an empty file, a line end after a last
// line that has none (a write cut off by a full disk, an editor), the mark and the header
// for a new log. `gbk` tells the log's encoding, `previous` the check value the next line
// chains from. Only the log's first bytes and its last lines are read, whatever its size;
// `known` saves even that when the log still has its mark.
std::error_code inspectEnd(int fd, std::string& before, bool& gbk, std::string& previous,
                           bool& asKnown, const std::optional<LogEnd>& known) {
    // The chain starts from kChainStart when the log is empty or no chained line can be found.
    previous = kChainStart;
    FileMark info;
    if (auto error = markOfOpen(fd, info)) {
        return error;
    }
    if (info.size == 0) {
        // A new log is always written in UTF-8 with the mark and header. The cache counts as
        // matching only when it too described an empty log.
        before = std::string(kByteOrderMark) + std::string(kHeader) + "\r\n";
        gbk = false;
        asKnown = known && known->mark.size == 0;
        return {};
    }
    // While the mark is unchanged the cached encoding, last check and line-end state stand in for
    // reading the file.
    if (known && known->mark == info) {
        asKnown = true;
        gbk = known->gbk;
        previous = known->lastCheck;
        if (!known->lineEnded) {
            before = "\r\n";
        }
        return {};
    }
    std::string head;
    std::string last;
    // The first bytes decide the encoding; the single last byte tells whether the log ends with a
    // line end.
    if (auto error = readAt(fd, 0, kEncodingSample, head)) {
        return error;
    }
    if (auto error = readAt(fd, info.size - 1, 1, last)) {
        return error;
    }
    gbk = isGbk(head);
    if (last != "\n") {
        // Without this, the first new record would be joined to the unfinished last line.
        before = "\r\n";
    }
    std::string tail;
    // Only the last kChainSearchLength bytes are searched for the check to chain from.
    if (auto error = tailAsUtf8(fd, info.size, kChainSearchLength, gbk, tail)) {
        return error;
    }
    previous = lastCheck(tail);
    return {};
}

}  // namespace

LocalTime SystemWallClock::now() {
    int offsetMinutes = 0;
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections below.
    const std::tm local = io::system::localTime(std::time(nullptr), offsetMinutes);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min,         local.tm_sec,     offsetMinutes};
}

std::string isoText(const LocalTime& t) {
    // Six full-range ints take at most 66 characters plus five separators, so 96 bytes are never
    // cut short. The UTC offset is not written.
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

std::optional<FileMark> markOf(const std::string& path) {
    io::system::Identity identity;
    // Any failure to read the identity, a missing file among them, gives no mark.
    if (io::system::identityOf(path, identity)) {
        return std::nullopt;
    }
    return markOf(identity);
}

bool isGbk(std::string_view content) {
    if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        return false;
    }
    // Only the first 64 KiB count. Each whole line holding a byte of 0x80 or above votes UTF-8
    // when it is valid UTF-8 and GBK otherwise; the unfinished piece after the last line end does
    // not vote.
    std::string_view sample = content.substr(0, kEncodingSample);
    int utf8 = 0;
    int other = 0;
    for (size_t end = sample.find('\n'); end != std::string_view::npos; end = sample.find('\n')) {
        const std::string_view line = sample.substr(0, end);
        sample.remove_prefix(end + 1);
        if (std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; })) {
            ++(isValidUtf8(line) ? utf8 : other);
        }
    }
    if (utf8 + other == 0) {
        // With no voting line, the piece after the last line end decides, less a character cut by
        // the sample's end.
        return !isValidUtf8(withoutCutCharacter(sample));
    }
    // A tie keeps UTF-8: three valid lines against three invalid ones give false.
    return other > utf8;
}

namespace {

std::string_view kindText(Kind kind) {
    switch (kind) {
        case Kind::Win:
            return kWin;
        case Kind::Undo:
            return kUndo;
        case Kind::Clear:
            return kClear;
        case Kind::Settings:
            return kSettings;
        case Kind::Link:
            return kLink;
    }
    // Reached only for a value outside the enumerators.
    return kWin;
}

std::string_view modeText(draw::DrawMode mode) {
    return mode == draw::DrawMode::Quantity ? kQuantity : kProbability;
}

bool hasChainFields(const Entry& entry) {
    // Any one of these makes formatLine write the chained form; an entry with none is written in
    // the eleven-field form.
    return entry.seed || entry.table || entry.position || !entry.check.empty() ||
           !entry.people.empty();
}

// The eleven fields older versions write.
std::string firstFields(const Entry& entry) {
    // Field order: 0 draw number, 1 time, 2 slot, 3 mode, 4 stock left, 5 designated, 6 kind, 7
    // late, 8 prize name, 9 prize value, 10 reason. Settings fill only field 3 of 2 to 5; other
    // kinds leave 2 to 5 empty.
    std::string line = std::to_string(entry.drawNumber);
    line += ',';
    line += entry.time;
    line += ',';
    if (entry.kind == Kind::Win || entry.kind == Kind::Undo) {
        line += std::to_string(entry.slot);
        line += ',';
        line += modeText(entry.mode);
        line += ',';
        if (entry.stockLeft) {
            line += std::to_string(*entry.stockLeft);
        }
        line += ',';
        line += entry.designated ? kYes : kNo;
    } else if (entry.kind == Kind::Settings) {
        line += ',';
        line += modeText(entry.mode);
        line += ",,";
    } else {
        line += ",,,";
    }
    line += ',';
    line += kindText(entry.kind);
    line += ',';
    if (entry.late) {
        line += kLate;
    }
    // Only these three free-text fields go through csv::quoted.
    for (const std::string* extra : {&entry.prizeName, &entry.prizeValue, &entry.reason}) {
        line += ',';
        line += csv::quoted(*extra);
    }
    return line;
}

}  // namespace

std::string tableText(const draw::PrizeTable& table) {
    std::string text;
    // Entries 3, 0 and 5 give 3/0/5.
    for (size_t i = 0; i < table.size(); ++i) {
        if (i > 0) {
            text += '/';
        }
        text += std::to_string(table[i]);
    }
    return text;
}

std::optional<draw::PrizeTable> parseTable(std::string_view text) {
    draw::PrizeTable table{};
    for (size_t i = 0; i < table.size(); ++i) {
        // The last number takes the rest of the text, so an extra part fails parseNumber and a
        // missing one fails find; a table of three reads "1/2/3" but neither "1/2" nor "1/2/3/4".
        const size_t end = i + 1 < table.size() ? text.find('/') : text.size();
        if (end == std::string_view::npos || !parseNumber(text.substr(0, end), table[i])) {
            return std::nullopt;
        }
        // min keeps remove_prefix in range after the last number, where end is the text's size.
        text.remove_prefix(std::min(text.size(), end + 1));
    }
    return table;
}

namespace {

// Fields 1..14.
std::string chainedFields(const Entry& entry) {
    // Fields 11 to 13 are seed, table and position, each left empty when absent.
    std::string line = firstFields(entry);
    line += ',';
    if (entry.seed) {
        line += std::to_string(*entry.seed);
    }
    line += ',';
    if (entry.table) {
        line += tableText(*entry.table);
    }
    line += ',';
    if (entry.position) {
        line += std::to_string(*entry.position);
    }
    return line;
}

}  // namespace

std::string checkedText(const Entry& entry) {
    // The check covers every field but itself, with the people text directly after the position.
    std::string line = chainedFields(entry);
    if (!entry.people.empty()) {
        line += ',';
        line += entry.people;
    }
    return line;
}

void chain(Entry& entry, std::string_view previous) {
    // Each line's check depends on the check passed in for the line before.
    entry.check = checkValue(previous, checkedText(entry));
}

std::string formatLine(const Entry& entry) {
    std::string line;
    // The check goes in field 14 and the people text, unquoted, from field 15 on.
    if (hasChainFields(entry)) {
        line = chainedFields(entry);
        line += ',';
        line += entry.check;
        if (!entry.people.empty()) {
            line += ',';
            line += entry.people;
        }
    } else {
        line = firstFields(entry);
    }
    line += "\r\n";
    return line;
}

std::string identity(const Entry& entry) {
    // Built from a character: GCC 12 warns falsely (-Wrestrict) on a string made from a
    // literal and then appended to.
    const char tags[] = {'W', 'U', 'C', 'S', 'L'};
    std::string id(1, tags[static_cast<size_t>(entry.kind)]);
    id += std::to_string(entry.drawNumber);
    // Records other than wins and undos add the time, so two of them with the same draw number
    // keep distinct identities: draw 0 cleared twice gives C0@ followed by each time.
    if (entry.kind != Kind::Win && entry.kind != Kind::Undo) {
        id += '@';
        id += entry.time;
    }
    return id;
}

std::optional<Entry> parseLine(std::string_view line) {
    std::vector<std::size_t> starts;
    const auto fields = splitFields(line, starts);
    // Field 6, the kind, is the least a line must have.
    if (fields.size() < 7) {
        return std::nullopt;
    }
    Entry entry;
    if (fields[6] == kWin) {
        entry.kind = Kind::Win;
    } else if (fields[6] == kUndo) {
        entry.kind = Kind::Undo;
    } else if (fields[6] == kClear) {
        entry.kind = Kind::Clear;
    } else if (fields[6] == kSettings) {
        entry.kind = Kind::Settings;
    } else if (fields[6] == kLink) {
        entry.kind = Kind::Link;
    } else {
        return std::nullopt;
    }
    const bool counted = entry.kind == Kind::Win || entry.kind == Kind::Undo;
    // Wins and undos need a draw number of at least 1; the other kinds may carry 0.
    const std::int64_t lowest = counted ? 1 : 0;
    if (!parseNumber(fields[0], entry.drawNumber) || entry.drawNumber < lowest ||
        entry.drawNumber > kMaxDrawNumber) {
        return std::nullopt;
    }
    entry.time = fields[1];
    std::string* const extras[] = {&entry.prizeName, &entry.prizeValue, &entry.reason};
    // The extras are taken as far as the line has them: nine fields fill only the prize name.
    for (size_t i = 0; i < std::size(extras) && 8 + i < fields.size(); ++i) {
        *extras[i] = fields[8 + i];
    }
    if (fields.size() >= 8) {
        // The late field, when present, must be empty or the late text exactly.
        if (fields[7] == kLate) {
            entry.late = true;
        } else if (!fields[7].empty()) {
            return std::nullopt;
        }
    }
    // Fields 11 to 13 are read only when field 14 exists; a line of 12 to 14 fields keeps none of
    // them.
    if (fields.size() >= 15) {
        if (!fields[11].empty()) {
            std::uint32_t seed = 0;
            if (!parseNumber(fields[11], seed)) {
                return std::nullopt;
            }
            entry.seed = seed;
        }
        if (!fields[12].empty() && !(entry.table = parseTable(fields[12]))) {
            return std::nullopt;
        }
        if (!fields[13].empty()) {
            std::int64_t position = 0;
            if (!parseNumber(fields[13], position) || position < 1) {
                return std::nullopt;
            }
            entry.position = position;
        }
        // The check must be empty or well formed.
        if (!fields[14].empty() && !isCheckValue(fields[14])) {
            return std::nullopt;
        }
        entry.check = fields[14];
        if (fields.size() > 15) {
            // The people text is the raw rest of the line from field 15 on, commas and quotes
            // kept, matching how formatLine writes it unquoted.
            entry.people = std::string(line.substr(starts[15]));
        }
    }
    if (entry.kind == Kind::Settings) {
        // Settings need only a valid mode in field 3; the slot and later fields 4 and 5 are not
        // checked.
        if (fields[3] == kQuantity || fields[3] == kProbability) {
            entry.mode =
                fields[3] == kQuantity ? draw::DrawMode::Quantity : draw::DrawMode::Probability;
            return entry;
        }
        return std::nullopt;
    }
    // Clears and links carry nothing more to check.
    if (!counted) {
        return entry;
    }
    if (!parseNumber(fields[2], entry.slot) || entry.slot < 1 || entry.slot > draw::kSlotCount) {
        return std::nullopt;
    }
    if (fields[3] == kQuantity) {
        entry.mode = draw::DrawMode::Quantity;
    } else if (fields[3] == kProbability) {
        entry.mode = draw::DrawMode::Probability;
    } else {
        return std::nullopt;
    }
    if (!fields[4].empty()) {
        // Any 64-bit number is accepted, negative ones too.
        std::int64_t stock = 0;
        if (!parseNumber(fields[4], stock)) {
            return std::nullopt;
        }
        entry.stockLeft = stock;
    }
    // Designated must be exactly yes or no; an empty field is rejected.
    if (fields[5] == kYes) {
        entry.designated = true;
    } else if (fields[5] != kNo) {
        return std::nullopt;
    }
    return entry;
}

ParsedLog parseLog(std::string_view content) {
    ParsedLog log;
    // An empty log counts as ended, so the first append adds no line end.
    log.lineEnded = content.empty() || content.back() == '\n';
    std::string decoded;
    if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        content.remove_prefix(kByteOrderMark.size());
    } else if (isGbk(content)) {
        // The whole content is decoded once, so the line scan below works on UTF-8 either way.
        decoded = text::gbkToUtf8(content);
        content = decoded;
        log.gbk = true;
    }
    // Line numbers count every line, blank and header lines too, starting at 1.
    for (size_t number = 1; !content.empty(); ++number) {
        const size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (trimmed(line).empty() ||
            line.substr(0, kFirstHeaderField.size()) == kFirstHeaderField) {
            continue;
        }
        if (auto entry = parseLine(line)) {
            log.entries.push_back(std::move(*entry));
        } else {
            log.unreadableLines.push_back(number);
        }
    }
    return log;
}

std::string utf8Content(std::string_view content, bool* gbk) {
    const bool bom = content.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    // The encoding is decided by the whole content's validity, not by the line vote isGbk uses.
    const bool decoded = !bom && !isValidUtf8(content);
    if (gbk != nullptr) {
        *gbk = decoded;
    }
    if (bom) {
        content.remove_prefix(kByteOrderMark.size());
    }
    return decoded ? text::gbkToUtf8(content) : std::string(content);
}

std::string lastCheck(std::string_view content) {
    const bool bom = content.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    const bool gbk = !bom && !isValidUtf8(content);
    std::string_view rest = content;
    // Walks back from the end, skipping line ends, and returns the check of the last line that
    // parses; unreadable and header lines are passed over. A parseable last line without a check
    // restarts the chain.
    while (!rest.empty()) {
        if (rest.back() == '\n' || rest.back() == '\r') {
            rest.remove_suffix(1);
            continue;
        }
        const size_t lineEnd = rest.rfind('\n');
        const size_t from = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
        std::string_view line = rest.substr(from);
        rest = rest.substr(0, from);
        if (bom && from == 0) {
            // The mark stands only before the first line.
            line.remove_prefix(kByteOrderMark.size());
        }
        const std::string decoded = gbk ? text::gbkToUtf8(line) : std::string(line);
        if (const auto entry = parseLine(decoded)) {
            return entry->check.empty() ? std::string(kChainStart) : entry->check;
        }
    }
    return std::string(kChainStart);
}

std::vector<Entry> parse(std::string_view content) {
    return parseLog(content).entries;
}

std::error_code readLog(const std::string& path, ParsedLog& log) {
    FileMark mark;
    return readLog(path, log, mark);
}

std::error_code readLog(const std::string& path, ParsedLog& log, FileMark& mark) {
    log = {};
    mark = {};
    std::string content;
    // A log that changes while it is read is read again: the mark must be that of the bytes.
    for (int attempt = 0;; ++attempt) {
        const auto before = markOf(path);
        if (const auto error = io::readRegularFileUntold(path, kFileLimit, content)) {
            // A missing log is read as empty, with no error.
            return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
        }
        const auto after = markOf(path);
        if (before && before == after && static_cast<std::size_t>(after->size) == content.size()) {
            mark = *after;
            break;
        }
        if (attempt == 3) {
            break;  // read as it was; the mark matches nothing, so the next use reads again
        }
    }
    log = parseLog(content);
    return {};
}

std::error_code read(const std::string& path, std::vector<Entry>& entries) {
    ParsedLog log;
    const auto error = readLog(path, log);
    entries = std::move(log.entries);
    return error;
}

std::error_code readTail(const std::string& path, std::size_t length, std::string& tail) {
    tail.clear();
    std::error_code error;
    const int fd = io::system::openForReading(path, error);
    if (fd < 0) {
        return error;
    }
    FileMark info;
    std::string head;
    error = markOfOpen(fd, info);
    if (!error) {
        error = readAt(fd, 0, kEncodingSample, head);
    }
    if (!error) {
        // The encoding is judged from the first 64 KiB, as inspectEnd does; the descriptor is
        // closed on every path after a successful open.
        error = tailAsUtf8(fd, info.size, length, isGbk(head), tail);
    }
    (void)io::system::closeFile(fd);
    return error;
}

std::error_code append(const std::string& path, const std::vector<Entry>& entries) {
    std::optional<LogEnd> end;
    return append(path, entries, end);
}

std::error_code append(const std::string& path, const std::vector<Entry>& entries,
                       std::optional<LogEnd>& end) {
    // Nothing is opened and the cached end is left as it was.
    if (entries.empty()) {
        return {};
    }
    std::error_code error;
    const int fd = io::openForWriting(
        path, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644, error);
    if (fd < 0) {
        return error;
    }
    std::string bytes;
    bool gbk = false;
    std::string previous;
    bool asKnown = false;
    error = inspectEnd(fd, bytes, gbk, previous, asKnown, end);
    // The cache is cleared before writing, so a failure below leaves none and the next append
    // reads the log.
    end.reset();
    if (!error) {
        // Each entry is a copy because chain writes its check.
        for (Entry entry : entries) {
            // A new log's first line chains from the archive's last line, not from this log.
            if (entry.kind != Kind::Link || entry.check.empty()) {
                chain(entry, previous);
            }
            // A link that keeps its given check passes that check on to the next line.
            previous = entry.check;
            const std::string line = formatLine(entry);
            // The prefix and every line go out in one write, in the log's encoding.
            bytes += gbk ? text::utf8ToGbk(line) : line;
        }
        error = io::writeAllBytes(fd, bytes, path);
    }
    if (!error) {
        // The data is synced before the cache is refreshed.
        error = io::syncFile(fd, path);
    }
    FileMark written;
    // The cache is renewed only when it matched before the write; a log inspected from its bytes
    // gets none here.
    if (!error && asKnown && !markOfOpen(fd, written)) {
        end = LogEnd{written, gbk, true, previous};
    }
    // A close error is reported only when nothing failed earlier.
    if (const auto closed = io::closeFile(fd, path); closed && !error) {
        error = closed;
    }
    return error;
}

std::error_code append(const std::string& path, const Entry& entry) {
    return append(path, std::vector<Entry>{entry});
}

std::vector<Entry> sinceLastClear(const std::vector<Entry>& entries) {
    auto it = entries.end();
    // Entries after the last clear, the clear itself excluded; all of them when there is none. W1,
    // C, W2 gives W2.
    while (it != entries.begin() && std::prev(it)->kind != Kind::Clear) {
        --it;
    }
    return {it, entries.end()};
}

std::int64_t nextDrawNumber(const std::vector<Entry>& entries) {
    // The highest number plus one, not the last line's, so out-of-order lines never make a number
    // come back; an empty log gives 1.
    std::int64_t last = 0;
    for (const Entry& entry : entries) {
        if (entry.drawNumber > last) {
            last = entry.drawNumber;
        }
    }
    return last + 1;
}

std::optional<Entry> lastUndoable(const std::vector<Entry>& entries) {
    std::set<std::int64_t> undone;
    // Scanning back to the last clear, an undo marks its draw number undone, and the first win not
    // marked is returned: W1, W2, U2 gives W1.
    for (auto it = entries.rbegin(); it != entries.rend() && it->kind != Kind::Clear; ++it) {
        if (it->kind == Kind::Undo) {
            undone.insert(it->drawNumber);
        } else if (it->kind == Kind::Win && undone.count(it->drawNumber) == 0) {
            return *it;
        }
    }
    return std::nullopt;
}

std::array<std::int64_t, draw::kSlotCount> netWins(const std::vector<Entry>& entries) {
    std::array<std::int64_t, draw::kSlotCount> wins{};
    for (const Entry& entry : sinceLastClear(entries)) {
        // Each entry with a slot in range adds 1 for a win and takes 1 for anything else: two wins
        // and one undo in slot 2 leave 1.
        if (entry.slot >= 1 && entry.slot <= draw::kSlotCount) {
            wins[static_cast<size_t>(entry.slot - 1)] += entry.kind == Kind::Win ? 1 : -1;
        }
    }
    return wins;
}

}  // namespace rotafor::drawlog
