#pragma once

#include <cstddef>
#include <string_view>

namespace rotafor::text {

// The bytes of the UTF-8 sequence that `rest` starts with (at least 1): a broken sequence
// ends before the first byte that cannot continue it, so no following character is lost.
inline std::size_t utf8SequenceLength(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest.front());
    std::size_t n = 1;
    if (lead >= 0xF0) {
        n = 4;
    } else if (lead >= 0xE0) {
        n = 3;
    } else if (lead >= 0xC0) {
        n = 2;
    }
    // Never skip continuation bytes that do not belong to this sequence.
    std::size_t taken = 1;
    while (taken < n && taken < rest.size() &&
           (static_cast<unsigned char>(rest[taken]) & 0xC0) == 0x80) {
        ++taken;
    }
    return taken;
}

}  // namespace rotafor::text
