#pragma once

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "records/roster/roster.h"

// The kept roster `名单.csv` in the data folder (UTF-8 with a byte order mark, header
// 姓名,工号,部门, CR LF), and the imports that make one. A folder prepared by hand with its own
// `名单.csv` (also GBK, or with its columns in another order) is read without an import.
namespace rotafor::roster {

inline constexpr std::string_view kFileName = "名单.csv";
// No roster of 20,000 people comes near these sizes.
inline constexpr std::size_t kTextFileLimit = std::size_t{16} << 20;
inline constexpr std::size_t kWorkbookFileLimit = std::size_t{64} << 20;

std::string rosterPath(const std::string& dataDirectory);

// The file's bytes for the people.
std::string formatRoster(const std::vector<Person>& people);

// SHA-256 of formatRoster(people), as 64 lower-case hex digits: the same as a checksum tool
// gives for the kept `名单.csv`.
std::string rosterDigest(const std::vector<Person>& people);

// Replaces `名单.csv` in one atomic step.
std::error_code writeRoster(const std::string& dataDirectory, const std::vector<Person>& people);

// The kept roster; a missing file gives readError no_such_file_or_directory.
Import readRoster(const std::string& dataDirectory);

// A workbook (.xlsx, known by its content or its name), or a CSV or TXT file.
Import importFile(const std::string& path);
// Bytes of a file as importFile reads them; `name` only tells a workbook by its ending.
Import importBytes(std::string_view bytes, std::string_view name);
// Text pasted from a spreadsheet.
Import importPasted(std::string_view utf8);

}  // namespace rotafor::roster
