#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Fields of one line of a comma-separated file as spreadsheet programs write and read them:
// a field holding a comma or a double quote is put in double quotes, its quotes doubled.
namespace rotafor::csv {

// The field as it goes into a line. Line breaks inside free text become spaces, so that
// every record stays on one line.
std::string quoted(std::string_view field);

// Whether a field's text so far is blank, for a double quote that opens a quoted part only at
// the start of a field (blanks before it dropped).
using BlankTest = bool (*)(std::string_view soFar);

// The fields of one line (without its line end) separated by `separator`, quotes taken off;
// false when a quote is left open (the fields then hold what was read). Without `isBlank` a
// double quote anywhere opens a quoted part and the text before it stays; with it, only where
// the field is blank so far. `starts`, where given, gets the byte offset each field starts at.
bool split(std::string_view line, char separator, std::vector<std::string>& fields,
           BlankTest isBlank = nullptr, std::vector<std::size_t>* starts = nullptr);

// The fields of a comma-separated line this program wrote.
std::vector<std::string> split(std::string_view line);

}  // namespace rotafor::csv
