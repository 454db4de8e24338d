#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The roster (名单): the people a draw of people picks winners from, as an import finds them in
// a workbook, a CSV or TXT file or text pasted from a spreadsheet. Columns are found by their
// header (姓名 required, 工号 and 部门 optional); without a header the first column is the name.
// The import lists every problem it sees, each with the source rows it concerns, so the
// operator can fix the source before anything is kept.
namespace rotafor::roster {

inline constexpr std::size_t kMaxPeople = 20'000;
inline constexpr std::string_view kNameHeader = "姓名";
inline constexpr std::string_view kIdHeader = "工号";
inline constexpr std::string_view kDepartmentHeader = "部门";

struct Person {
    std::string name;
    std::string id;  // 工号, may be empty
    std::string department;
    friend bool operator==(const Person&, const Person&) = default;
};

// One row of the source: its 1-based number (the line of a text, the row of a sheet) and its
// cells as UTF-8. An unreadable row (bytes of no encoding, a quote left open) has no cells.
struct SourceRow {
    std::size_t number = 0;
    std::vector<std::string> cells;
    bool unreadable = false;
};

enum class ProblemKind {
    DuplicateId,    // one 工号 on several rows
    DuplicateName,  // one name on several rows, not all of them with a 工号
    EmptyName,      // a row with other cells but no name
    UnreadableRow,
};

struct Problem {
    ProblemKind kind = ProblemKind::UnreadableRow;
    std::vector<std::size_t> rows;  // source row numbers, ascending
    std::string value;              // the doubled 工号 or name
    friend bool operator==(const Problem&, const Problem&) = default;
};

// The problem in the operator's words: "工号 1001 重复：第 3、17 行".
std::string describe(const Problem& problem);

struct Import {
    std::vector<Person> people;           // the rows with a name, in source order
    std::vector<std::size_t> personRows;  // the source row of each person
    std::vector<Problem> problems;        // in the order of their first row
    // Why nothing can be kept (a damaged workbook, no names, too many people), in the
    // operator's words; empty when the people can be kept.
    std::string refusal;
    // The file could not be read; the caller tells why in the operator's words.
    std::error_code readError;
    bool headerFound = false;
    bool ok() const { return refusal.empty() && !readError; }
};

// The people of the rows: the header row is the first of the first ten rows with a cell
// "姓名"; rows above it (a title) are left out. Names, 工号 and 部门 are trimmed of blanks.
// People with an empty name are left out and listed; people doubled are kept and listed.
Import fromRows(const std::vector<SourceRow>& rows);

// The rows of a CSV or TXT file or of pasted text: UTF-8 with or without a byte order mark,
// GBK, or UTF-16 LE with its mark (a spreadsheet's "Unicode text"); the encoding with fewer
// unreadable lines wins, UTF-8 on a tie. Fields are separated by tabs when the first line
// that holds anything has one, else by commas; a field may be quoted on its line.
std::vector<SourceRow> textRows(std::string_view bytes);

}  // namespace rotafor::roster
