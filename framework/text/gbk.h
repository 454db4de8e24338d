#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rotafor::text {

// Settings files and the password scrambler hold GBK (code page 936) bytes;
// everything else in the program is UTF-8.

// Characters that GBK cannot hold become '?'.
std::string utf8ToGbk(std::string_view utf8);

// True when GBK holds every character of the text (no '?' would stand in for one).
bool fitsGbk(std::string_view utf8);

// The characters of the text that GBK cannot hold, each once, in the order they first stand.
std::vector<std::string> charactersOutsideGbk(std::string_view utf8);

// Byte sequences that are not GBK become U+FFFD.
std::string gbkToUtf8(std::string_view gbk);

}  // namespace rotafor::text
