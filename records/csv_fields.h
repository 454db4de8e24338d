#pragma once

#include <string>
#include <string_view>
#include <vector>

// Fields of one line of a comma-separated file as spreadsheet programs write and read them:
// a field holding a comma or a double quote is put in double quotes, its quotes doubled.
namespace rotafor::csv {

// The field as it goes into a line. Line breaks inside free text become spaces, so that
// every record stays on one line.
std::string quoted(std::string_view field);

// The fields of one line (without its line end); quotes taken off.
std::vector<std::string> split(std::string_view line);

}  // namespace rotafor::csv
