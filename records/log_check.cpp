/*
 * Computes a log line's check value by hashing the previous value, a line feed and the line, and
 * tests whether a text has that value's form.
 */
#include "records/log_check.h"

#include "framework/text/sha256.h"

namespace rotafor::drawlog {

std::string checkValue(std::string_view previous, std::string_view lineText) {
    const auto digest = text::sha256({previous, "\n", lineText});
    static constexpr char kHex[] = "0123456789abcdef";
    std::string value;
    for (std::size_t i = 0; i < 8; ++i) {
        value += kHex[digest[i] >> 4];
        value += kHex[digest[i] & 0xF];
    }
    return value;
}

bool isCheckValue(std::string_view text) {
    // The length comes from kChainStart, so a valid value is exactly as long as the chain's start.
    if (text.size() != kChainStart.size()) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace rotafor::drawlog
