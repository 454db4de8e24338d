#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/roster/roster.h"

// The first sheet of a workbook (.xlsx), read from its bytes with minizip and Qt's XML reader:
// inline and shared strings, numbers as text (whole numbers without ".0" or exponent), the
// cached values of formulas, and merged cells whose value fills every cell they cover.
//
// No whole-workbook library from Debian reads a sheet: libxlsxwriter only writes, and the
// others pull in a runtime (a JVM, Python) or read the old .xls alone, so the two small formats
// a roster needs (shared strings and one worksheet) are read here directly.
namespace rotafor::roster {

struct SheetReading {
    std::vector<SourceRow> rows;  // rows with at least one cell, ascending by number
    // Why the workbook cannot be read (damaged, not a workbook), in the operator's words.
    std::string refusal;
};

SheetReading readFirstSheet(std::string_view workbookBytes);

// SHA-256 of the bytes as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace rotafor::roster
