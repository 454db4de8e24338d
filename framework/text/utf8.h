#pragma once

#include <string>
#include <string_view>

namespace rotafor::text {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing
// beyond U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// UTF-16 little-endian bytes (without their byte order mark) as UTF-8; a lone surrogate or a
// last odd byte becomes U+FFFD.
std::string utf16LeToUtf8(std::string_view bytes);

}  // namespace rotafor::text
