/*
 * Validates UTF-8 strictly and converts UTF-16LE bytes to UTF-8. Validation decodes every sequence
 * and rejects it by its lead byte, its continuation bytes or the resulting code point. Conversion
 * reads 16-bit units, joins surrogate pairs and encodes each code point with appendUtf8.
 */
#include "framework/text/utf8.h"

namespace rotafor::text {

bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        unsigned min = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Starting at 0xC2 rejects 0xC0 and 0xC1, which can only begin overlong two-byte forms. A
        // lead above 0xF4 would go past U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            min = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            min = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            min = 0x10000;
        } else {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        // Keeps the lead's payload bits. For length 3 the mask is 0xFF >> 4 = 0x0F, so lead 0xE4
        // contributes 4.
        unsigned code = lead & (0xFFu >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        // min rejects overlong forms. For example, E0 80 80 decodes to 0, which is below 0x800.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

namespace {

// Callers pass code points up to U+10FFFF. A surrogate pair yields at most 0x10FFFF.
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string utf16LeToUtf8(std::string_view bytes) {
    constexpr unsigned kReplacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    const auto unit = [&](size_t i) {
        // Little-endian: the bytes 3D D8 give the unit 0xD83D.
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) |
               (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8);
    };
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const unsigned first = unit(i);
        // A high surrogate is joined only when a whole second unit follows. For example, D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (first >= 0xD800 && first <= 0xDBFF && i + 3 < bytes.size()) {
            const unsigned second = unit(i + 2);
            if (second >= 0xDC00 && second <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
                // Together with the loop's own step, this passes over both units.
                i += 2;
                continue;
            }
        }
        // An unpaired high surrogate or a stray low one becomes U+FFFD. The unit after it is then
        // read on its own.
        appendUtf8(out, (first >= 0xD800 && first <= 0xDFFF) ? kReplacement : first);
    }
    // An odd byte count leaves one last byte that cannot form a unit.
    if (i < bytes.size()) {
        appendUtf8(out, kReplacement);
    }
    return out;
}

}  // namespace rotafor::text
