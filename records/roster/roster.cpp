/*
 * Reads a roster from text or from rows already split into cells, and reports what is wrong with
 * it. textRows() removes a byte order mark or converts UTF-16 LE, cuts the bytes into lines,
 * guesses between UTF-8 and GBK, picks tab or comma, and splits each line into cells, marking the
 * lines it cannot read. fromRows() then finds the header and builds one Person per named row. It
 * collects unreadable rows, nameless rows and doubled 工号 or names as Problems, sorted by first
 * row. Problems alone never refuse an import; only having no people or more than kMaxPeople sets
 * `refusal`.
 */
#include "records/roster/roster.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "framework/text/gbk.h"
#include "framework/text/utf8.h"
#include "records/csv_fields.h"

namespace rotafor::roster {

namespace {

// A decoded line that holds kReplacement did not decode. kHeaderSearchRows limits both the
// separator vote and the header search to the first ten non-blank rows. kRowsShown caps how many
// row numbers one message lists.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::size_t kHeaderSearchRows = 10;
constexpr std::size_t kRowsShown = 20;

// Blanks a spreadsheet leaves around a cell: ASCII white space, the ideographic space, the
// no-break space and a stray byte order mark.
std::string_view trimmed(std::string_view text) {
    static constexpr std::string_view kWideBlanks[] = {"\u3000", "\u00A0", "\uFEFF"};
    bool changed = true;
    while (changed && !text.empty()) {
        changed = false;
        while (!text.empty() &&
               (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r'))) {
            text.remove_prefix(1);
            changed = true;
        }
        while (!text.empty() &&
               (text.back() == ' ' || (text.back() >= '\t' && text.back() <= '\r'))) {
            text.remove_suffix(1);
            changed = true;
        }
        for (const std::string_view blank : kWideBlanks) {
            if (text.starts_with(blank)) {
                text.remove_prefix(blank.size());
                changed = true;
            }
            if (text.ends_with(blank)) {
                text.remove_suffix(blank.size());
                changed = true;
            }
        }
    }
    return text;
}

// A control character other than the tab and the line ends, which become spaces in a cell.
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab, CR and LF pass because fromRows turns them into spaces. Every other byte below
        // 0x20, and DEL, makes the row unreadable.
        return (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F;
    });
}

// With 25 rows, the first 20 are joined by 、 and the total of 25 follows them, so a long list
// stays one line.
std::string rowList(const std::vector<std::size_t>& rows) {
    std::string text = "第 ";
    for (std::size_t i = 0; i < rows.size() && i < kRowsShown; ++i) {
        text += (i == 0 ? "" : "、") + std::to_string(rows[i]);
    }
    text += " 行";
    if (rows.size() > kRowsShown) {
        text += "等 " + std::to_string(rows.size()) + " 行";
    }
    return text;
}

bool isBlank(std::string_view text) {
    return trimmed(text).empty();
}

std::vector<std::string_view> lines(std::string_view text) {
    // Lines end at LF when the text holds any LF, else at a lone CR, and a CR left before an LF is
    // cut off afterwards. A final line end adds no empty line: "a\nb\n" gives two lines, while
    // "a\n\nb" gives three with an empty middle one. This keeps line i at row number i + 1.
    const char end = text.find('\n') == std::string_view::npos ? '\r' : '\n';
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const std::size_t at = text.find(end);
        std::string_view line = text.substr(0, at);
        text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        result.push_back(line);
    }
    return result;
}

enum class Encoding { Utf8, Gbk };

Encoding guessEncoding(const std::vector<std::string_view>& rawLines) {
    // Counts the lines that fail as UTF-8 and the lines whose GBK decoding holds a replacement
    // character. GBK wins only with strictly fewer bad lines. Three bad as UTF-8 and none as GBK
    // picks GBK; none and none stays UTF-8.
    std::size_t badUtf8 = 0;
    std::size_t badGbk = 0;
    for (const std::string_view line : rawLines) {
        badUtf8 += text::isValidUtf8(line) ? 0 : 1;
        badGbk += text::gbkToUtf8(line).find(kReplacement) == std::string::npos ? 0 : 1;
    }
    return badGbk < badUtf8 ? Encoding::Gbk : Encoding::Utf8;
}

}  // namespace

std::string describe(const Problem& problem) {
    switch (problem.kind) {
        case ProblemKind::DuplicateId:
            return "工号 " + problem.value + " 重复：" + rowList(problem.rows);
        case ProblemKind::DuplicateName:
            return "姓名 " + problem.value + " 重复，且没有工号区分：" + rowList(problem.rows);
        case ProblemKind::EmptyName:
            return rowList(problem.rows) + "没有姓名";
        case ProblemKind::UnreadableRow:
            return rowList(problem.rows) + "无法读取";
    }
    // Reached only for a kind value outside the four enumerators.
    return {};
}

std::vector<SourceRow> textRows(std::string_view bytes) {
    std::string decoded;
    bool knownUtf8 = false;
    // Either mark settles the encoding, so no guess is made. The UTF-16 text is converted into
    // `decoded`, which must outlive `bytes` and the line views taken from it.
    if (bytes.starts_with(kUtf8Mark)) {
        bytes.remove_prefix(kUtf8Mark.size());
        knownUtf8 = true;
    } else if (bytes.starts_with(kUtf16LeMark)) {
        decoded = text::utf16LeToUtf8(bytes.substr(kUtf16LeMark.size()));
        bytes = decoded;
        knownUtf8 = true;
    }
    const std::vector<std::string_view> rawLines = lines(bytes);
    const Encoding encoding = knownUtf8 ? Encoding::Utf8 : guessEncoding(rawLines);

    std::vector<SourceRow> rows;
    rows.reserve(rawLines.size());
    // Tabs when the first lines that hold anything hold tabs at least as often as commas:
    // a title row above a pasted table has neither.
    std::size_t tabLines = 0;
    std::size_t commaLines = 0;
    for (std::size_t i = 0, seen = 0; i < rawLines.size() && seen < kHeaderSearchRows; ++i) {
        if (!trimmed(rawLines[i]).empty()) {
            ++seen;
            tabLines += rawLines[i].find('\t') != std::string_view::npos ? 1 : 0;
            commaLines += rawLines[i].find(',') != std::string_view::npos ? 1 : 0;
        }
    }
    // Tabs need at least one tab line and no fewer tab lines than comma lines. Three lines with
    // tabs and three with commas give tabs, while none of either, as in a single column, gives
    // commas.
    const char separator = tabLines > 0 && tabLines >= commaLines ? '\t' : ',';
    for (std::size_t i = 0; i < rawLines.size(); ++i) {
        SourceRow row;
        // Numbers follow the source lines, blank ones included, so messages point at the line the
        // operator sees.
        row.number = i + 1;
        std::string line =
            encoding == Encoding::Gbk ? text::gbkToUtf8(rawLines[i]) : std::string(rawLines[i]);
        const bool readable = encoding == Encoding::Gbk
                                  ? line.find(kReplacement) == std::string::npos
                                  : text::isValidUtf8(line);
        // A line that did not decode, holds a control character, or is rejected by csv::split
        // keeps no cells and is marked unreadable. fromRows reports such a line as UnreadableRow.
        if (!readable || hasControlCharacter(line) || !csv::split(line, separator, row.cells, isBlank)) {
            row.cells.clear();
            row.unreadable = true;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

Import fromRows(const std::vector<SourceRow>& rows) {
    Import result;
    std::size_t nameColumn = 0;
    std::size_t idColumn = std::string::npos;
    std::size_t departmentColumn = std::string::npos;
    std::size_t first = 0;
    // Without a cell equal to 姓名 after trimming, column 0 is the name, the 工号 and 部门 columns stay
    // npos, and people are read from the first row on.
    for (std::size_t i = 0, seen = 0; i < rows.size() && seen < kHeaderSearchRows; ++i) {
        const auto& cells = rows[i].cells;
        if (std::all_of(cells.begin(), cells.end(),
                        [](const std::string& c) { return trimmed(c).empty(); })) {
            continue;
        }
        ++seen;
        const auto column = [&](std::string_view header) {
            for (std::size_t k = 0; k < cells.size(); ++k) {
                if (trimmed(cells[k]) == header) {
                    return k;
                }
            }
            return std::string::npos;
        };
        if (const std::size_t name = column(kNameHeader); name != std::string::npos) {
            result.headerFound = true;
            nameColumn = name;
            idColumn = column(kIdHeader);
            departmentColumn = column(kDepartmentHeader);
            // Rows up to and including the header row are then skipped as people.
            first = i + 1;
            break;
        }
    }

    // A line break or tab inside a cell (Alt+Enter in a spreadsheet) becomes a space, so that
    // every person stays one line of the kept file.
    const auto cell = [](const SourceRow& row, std::size_t column) {
        // A column past the end of the row gives an empty value. This includes npos when 工号 or 部门
        // has no header.
        if (column >= row.cells.size()) {
            return std::string();
        }
        std::string text(trimmed(row.cells[column]));
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; },
            ' ');
        return text;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SourceRow& row = rows[i];
        // This check comes before the header skip, so an unreadable row above the header is
        // reported too.
        if (row.unreadable ||
            std::any_of(row.cells.begin(), row.cells.end(), hasControlCharacter)) {
            result.problems.push_back({ProblemKind::UnreadableRow, {row.number}, {}});
            continue;
        }
        if (i < first) {
            continue;
        }
        Person person{cell(row, nameColumn), cell(row, idColumn), cell(row, departmentColumn)};
        if (person.name.empty()) {
            const bool blank = std::all_of(row.cells.begin(), row.cells.end(),
                                           [](const std::string& c) { return trimmed(c).empty(); });
            // A row whose cells are all blank is skipped silently. A row with other cells but no
            // name is listed as EmptyName.
            if (!blank) {
                result.problems.push_back({ProblemKind::EmptyName, {row.number}, {}});
            }
            continue;
        }
        result.people.push_back(std::move(person));
        result.personRows.push_back(row.number);
    }

    // Doubles, each listed once with all its rows.
    std::unordered_map<std::string, std::vector<std::size_t>> byId;
    std::unordered_map<std::string, std::vector<std::size_t>> byName;
    // Becomes true once any row with this name lacks a 工号. The same name on two rows with two 工号
    // is therefore no DuplicateName, but the same name on row 3 with a 工号 and on row 9 without one
    // is, listing rows 3 and 9.
    std::unordered_map<std::string, bool> nameWithoutId;
    std::vector<std::string> idOrder;
    std::vector<std::string> nameOrder;
    for (std::size_t i = 0; i < result.people.size(); ++i) {
        const Person& person = result.people[i];
        if (!person.id.empty()) {
            auto& idRows = byId[person.id];
            // The first sighting records the order, so each doubled value is listed once with all
            // its rows. The rows ascend because people are in source order.
            if (idRows.empty()) {
                idOrder.push_back(person.id);
            }
            idRows.push_back(result.personRows[i]);
        }
        auto& nameRows = byName[person.name];
        if (nameRows.empty()) {
            nameOrder.push_back(person.name);
        }
        nameRows.push_back(result.personRows[i]);
        nameWithoutId[person.name] = nameWithoutId[person.name] || person.id.empty();
    }
    for (const std::string& id : idOrder) {
        if (byId[id].size() > 1) {
            result.problems.push_back({ProblemKind::DuplicateId, byId[id], id});
        }
    }
    for (const std::string& name : nameOrder) {
        if (byName[name].size() > 1 && nameWithoutId[name]) {
            result.problems.push_back({ProblemKind::DuplicateName, byName[name], name});
        }
    }
    // Stable, so problems that start on the same row keep their push order: a DuplicateId before a
    // DuplicateName.
    std::stable_sort(
        result.problems.begin(), result.problems.end(),
        [](const Problem& a, const Problem& b) { return a.rows.front() < b.rows.front(); });

    // With no people, the message depends on whether a header was found. A roster over kMaxPeople
    // (20,000) is refused with its count.
    if (result.people.empty()) {
        result.refusal = result.headerFound ? "名单里没有一个姓名" : "名单里没有一个人";
    } else if (result.people.size() > kMaxPeople) {
        result.refusal = "名单有 " + std::to_string(result.people.size()) + " 人，最多只能有 " +
                         std::to_string(kMaxPeople) + " 人";
    }
    return result;
}

}  // namespace rotafor::roster
