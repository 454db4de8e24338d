#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rotafor::testing {

// A short, stable name for a row of a parameterised suite: the row's number followed by the
// ASCII letters and digits of `hint` (at most 24 of them), for example "3_window".
inline std::string caseName(std::size_t index, std::string_view hint = {}) {
    std::string name = std::to_string(index);
    std::string letters;
    for (const char c : hint) {
        const bool ascii =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (ascii && letters.size() < 24) {
            letters += c;
        }
    }
    if (!letters.empty()) {
        name += '_' + letters;
    }
    return name;
}

}  // namespace rotafor::testing
