#pragma once

#include <string>
#include <string_view>

// The check value that chains the lines of the draw log: each line's value is the first
// eight bytes of SHA-256 over the previous line's value, a line feed and the line's own text
// (all its fields before the check, as UTF-8), written as 16 lower-case hex digits. Editing,
// removing or swapping a line breaks the chain from that line on.
//
// The hash is Qt Core's; this is the only part of the records that uses Qt, kept in a small
// library of its own so that the core's include path stays free of Qt.
namespace rotafor::drawlog {

// The previous value of the first line of a chain.
inline constexpr std::string_view kChainStart = "0000000000000000";

std::string checkValue(std::string_view previous, std::string_view lineText);

// Whether `text` looks like a check value: 16 lower-case hex digits.
bool isCheckValue(std::string_view text);

}  // namespace rotafor::drawlog
