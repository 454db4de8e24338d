#pragma once

#include <array>
#include <initializer_list>
#include <string_view>

namespace rotafor::text {

// SHA-256 of the parts one after the other: Qt's on Linux, Windows' own (CNG) on Windows.
std::array<unsigned char, 32> sha256(std::initializer_list<std::string_view> parts);

}  // namespace rotafor::text
