#include "framework/profile/profile_file.h"

#include <algorithm>
#include <vector>

#include "framework/profile/atomic_write.h"

namespace rotafor::profile {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view skipLeadingBlanksAndControls(std::string_view s) {
    while (!s.empty() && isBlankOrControl(s.front())) {
        s.remove_prefix(1);
    }
    return s;
}

// A name as the caller passes it: leading blanks and control bytes skipped, trailing blanks
// dropped (names in the file are read without them).
std::string_view normalizedName(std::string_view s) {
    return trimBlanks(skipLeadingBlanksAndControls(s));
}

char foldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
bool isGbkLeadByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

// Case-insensitive for ASCII letters only; the trail byte of a double-byte character is
// compared exactly, since it may fall into the letter range.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (isGbkLeadByte(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
                return false;
            }
            ++i;
        } else if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

enum class LineKind { Other, Section, Key };

struct Line {
    size_t begin = 0;  // offset of the line in the content
    size_t end = 0;    // end of the text, before the line break
    size_t next = 0;   // start of the next line
    LineKind kind = LineKind::Other;
    std::string_view name;   // section name or key
    std::string_view value;  // raw value of a key line, blanks trimmed
};

// A UTF-8 byte order mark some editors put before the first line; it belongs to no line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

size_t firstLineStart(std::string_view content) {
    return content.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
}

// CR LF, a bare LF and a bare CR each end a line.
Line parseLine(std::string_view content, size_t begin) {
    Line line;
    line.begin = begin;
    const size_t lineBreak = content.find_first_of("\r\n", begin);
    if (lineBreak == std::string_view::npos) {
        line.end = line.next = content.size();
    } else {
        line.end = lineBreak;
        const bool crLf = content[lineBreak] == '\r' && lineBreak + 1 < content.size() &&
                          content[lineBreak + 1] == '\n';
        line.next = lineBreak + (crLf ? 2 : 1);
    }
    const std::string_view text = trimBlanks(content.substr(begin, line.end - begin));
    if (text.empty()) {
        return line;
    }
    if (text.front() == '[') {
        const size_t close = text.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            line.kind = LineKind::Section;
            line.name = trimBlanks(text.substr(1, close - 1));
            return line;
        }
    }
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return line;  // a line without "=" holds no key
    }
    line.kind = LineKind::Key;
    line.name = trimBlanks(text.substr(0, equals));
    line.value = trimBlanks(text.substr(equals + 1));
    return line;
}

std::vector<Line> parse(std::string_view content) {
    std::vector<Line> lines;
    for (size_t pos = firstLineStart(content); pos < content.size();) {
        lines.push_back(parseLine(content, pos));
        pos = lines.back().next;
    }
    return lines;
}

struct SectionSpan {
    size_t header = 0;    // index of the header line
    size_t end = 0;       // index one past the last line of the section
    size_t lastItem = 0;  // index of the last non-empty line (the header when none)
};

std::optional<SectionSpan> findSection(const std::vector<Line>& lines, std::string_view name) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !sameName(lines[i].name, name)) {
            continue;
        }
        SectionSpan span{i, i + 1, i};
        while (span.end < lines.size() && lines[span.end].kind != LineKind::Section) {
            if (lines[span.end].kind != LineKind::Other) {
                span.lastItem = span.end;
            }
            ++span.end;
        }
        return span;
    }
    return std::nullopt;
}

std::optional<size_t> findKey(const std::vector<Line>& lines, const SectionSpan& span,
                              std::string_view key) {
    for (size_t i = span.header + 1; i < span.end; ++i) {
        if (lines[i].kind == LineKind::Key && sameName(lines[i].name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

std::string_view unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The file's own line end: the first one in it; CR LF for a file that has none yet.
std::string_view lineBreakOf(std::string_view content) {
    const size_t lineBreak = content.find_first_of("\r\n");
    if (lineBreak == std::string_view::npos) {
        return "\r\n";
    }
    if (content[lineBreak] == '\n') {
        return "\n";
    }
    return lineBreak + 1 < content.size() && content[lineBreak + 1] == '\n' ? "\r\n" : "\r";
}

// What must come before a new line placed at `at`, so that it stands on a line of its own in
// the file's style: a missing line end is added, and a bare CR is completed to CR LF unless
// the file ends its lines with CR, because readers that split only at LF would join the
// two lines.
std::string_view separatorBefore(std::string_view content, size_t at, std::string_view lineBreak) {
    const size_t start = firstLineStart(content);
    if (at <= start) {
        return {};
    }
    const char last = content[at - 1];
    if (last == '\n') {
        return {};
    }
    if (last == '\r') {
        return lineBreak == "\r" ? "" : "\n";
    }
    return lineBreak;
}

// A line break inside a name or value would split the item and inject lines of its own.
std::string singleLine(std::string_view s) {
    std::string out(s);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

// Cut to kMaxValueBytes without splitting a character (GBK, or UTF-8 in a file with a byte
// order mark): a part of one would turn into a wrong character. Windows, too, ends a cut
// value on a whole character.
std::string cut(std::string_view value, bool utf8 = false) {
    if (value.size() <= kMaxValueBytes) {
        return std::string(value);
    }
    size_t end = 0;
    while (end < kMaxValueBytes) {
        size_t width = 1;
        if (utf8) {
            while (end + width < value.size() &&
                   (static_cast<unsigned char>(value[end + width]) & 0xC0) == 0x80) {
                ++width;
            }
        } else if (isGbkLeadByte(value[end])) {
            width = 2;
        }
        if (end + width > kMaxValueBytes) {
            break;
        }
        end += width;
    }
    return std::string(value.substr(0, end));
}

}  // namespace

std::optional<std::string> findValue(std::string_view content, std::string_view section,
                                     std::string_view key) {
    section = normalizedName(section);
    key = normalizedName(key);
    const auto lines = parse(content);
    const auto span = findSection(lines, section);
    if (!span) {
        return std::nullopt;
    }
    const auto index = findKey(lines, *span, key);
    if (!index) {
        return std::nullopt;
    }
    return cut(unquoted(lines[*index].value), startsWithByteOrderMark(content));
}

std::vector<std::pair<std::string, std::string>> sectionItems(std::string_view content,
                                                              std::string_view section) {
    std::vector<std::pair<std::string, std::string>> items;
    const auto lines = parse(content);
    const auto span = findSection(lines, normalizedName(section));
    if (!span) {
        return items;
    }
    for (size_t i = span->header + 1; i < span->end; ++i) {
        if (lines[i].kind == LineKind::Key) {
            items.emplace_back(std::string(lines[i].name),
                               cut(unquoted(lines[i].value), startsWithByteOrderMark(content)));
        }
    }
    return items;
}

bool startsWithByteOrderMark(std::string_view content) {
    return firstLineStart(content) != 0;
}

std::string withItem(std::string_view content, std::string_view section,
                     std::optional<std::string_view> key, std::optional<std::string_view> value) {
    const std::string sectionName = singleLine(normalizedName(section));
    const std::string keyName = key ? singleLine(normalizedName(*key)) : std::string();
    const std::string newValue = value ? singleLine(*value) : std::string();
    const std::string_view lineBreak = lineBreakOf(content);
    const auto lines = parse(content);
    const auto span = findSection(lines, sectionName);

    auto replaceRange = [&](size_t from, size_t to, std::string_view with) {
        std::string out;
        out.reserve(content.size() + with.size());
        out.append(content.substr(0, from));
        out.append(with);
        out.append(content.substr(to));
        return out;
    };

    if (!key) {
        if (!span) {
            return std::string(content);
        }
        const size_t from = lines[span->header].begin;
        const size_t to = span->end < lines.size() ? lines[span->end].begin : content.size();
        return replaceRange(from, to, "");
    }

    if (!span) {
        if (!value) {
            return std::string(content);
        }
        std::string out(content);
        out += separatorBefore(content, content.size(), lineBreak);
        out += "[" + sectionName + "]";
        out += lineBreak;
        out += keyName + "=" + newValue;
        out += lineBreak;
        return out;
    }

    if (const auto index = findKey(lines, *span, keyName)) {
        const Line& line = lines[*index];
        if (!value) {
            return replaceRange(line.begin, line.next, "");
        }
        const std::string text = std::string(line.name) + "=" + newValue;
        return replaceRange(line.begin, line.end, text);
    }

    if (!value) {
        return std::string(content);
    }
    const Line& after = lines[span->lastItem];
    std::string insertion(separatorBefore(content, after.next, lineBreak));
    insertion += keyName + "=" + newValue;
    insertion += lineBreak;
    return replaceRange(after.next, after.next, insertion);
}

std::string readItem(std::string_view path, std::string_view section, std::string_view key,
                     std::string_view defaultValue) {
    path = skipLeadingBlanksAndControls(path);
    if (path.empty() || normalizedName(section).empty() || normalizedName(key).empty()) {
        return {};
    }
    std::string content;
    if (readWholeFile(std::string(path), content)) {
        return cut(defaultValue);
    }
    auto value = findValue(content, section, key);
    return value ? std::move(*value) : cut(defaultValue);
}

std::error_code writeItems(std::string_view path, const std::vector<ItemChange>& changes) {
    return writeItems(path, [&changes](std::string_view) { return changes; });
}

std::error_code writeItems(std::string_view path, const ChangesFor& changesFor) {
    path = skipLeadingBlanksAndControls(path);
    if (path.empty()) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    const std::string filePath(path);
    std::string content;
    if (const auto error = readWholeFile(filePath, content);
        error && error != std::errc::no_such_file_or_directory) {
        return error;  // never replace a file whose contents could not be read
    }
    const std::vector<ItemChange> changes = changesFor(content);
    for (const ItemChange& change : changes) {
        if (normalizedName(change.section).empty() ||
            (change.key && normalizedName(*change.key).empty())) {
            return std::make_error_code(std::errc::invalid_argument);
        }
    }
    std::string updated = content;
    bool onlyDeletes = true;
    for (const ItemChange& change : changes) {
        const std::optional<std::string_view> key = change.key;
        const std::optional<std::string_view> value = change.value;
        updated = withItem(updated, change.section, key, value);
        onlyDeletes = onlyDeletes && (!key || !value);
    }
    if (onlyDeletes && updated == content) {
        return {};  // nothing was there to delete
    }
    return writeFileAtomically(filePath, updated);
}

std::error_code writeItem(std::string_view path, std::string_view section,
                          std::optional<std::string_view> key,
                          std::optional<std::string_view> value) {
    ItemChange change{std::string(section), std::nullopt, std::nullopt};
    if (key) {
        change.key.emplace(*key);
    }
    if (value) {
        change.value.emplace(*value);
    }
    return writeItems(path, {change});
}

}  // namespace rotafor::profile
