#include "framework/text/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace rotafor::text {
namespace {

// Full-width ASCII forms as the GBK row A3A1..A3FE and the ideographic space A1A1 decode.
char fullWidthToAscii(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) {
        return static_cast<char>(c - 0xFF01 + 0x21);
    }
    switch (c) {
        case 0x3000:
            return ' ';
        case 0xFFE5:
            return '$';  // GBK A3A4
        case 0xFFE3:
            return '~';  // GBK A3FE
        default:
            return 0;
    }
}

// ASCII rendering of the text, stopping at the first character that cannot be part of a number.
std::string asciiPrefix(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        if (b0 < 0x80) {
            out += static_cast<char>(b0);
            ++i;
            continue;
        }
        // Full-width forms are all three-byte sequences.
        if ((b0 & 0xF0) != 0xE0 || i + 2 >= utf8.size()) {
            break;
        }
        const char32_t c = (char32_t(b0 & 0x0F) << 12) |
                           (char32_t(static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
                           char32_t(static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
        const char ascii = fullWidthToAscii(c);
        if (ascii == 0) {
            break;
        }
        out += ascii;
        i += 3;
    }
    return out;
}

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t digitsFrom(const std::string& s, size_t i) {
    while (i < s.size() && isDigit(s[i])) {
        ++i;
    }
    return i;
}

// strtod in the C locale, whatever locale the program runs in.
double toDoubleInCLocale(const std::string& number) {
#ifdef _WIN32
    static const _locale_t locale = _create_locale(LC_ALL, "C");
    return _strtod_l(number.c_str(), nullptr, locale);
#else
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(number.c_str(), nullptr, locale);
#endif
}

}  // namespace

double toNumber(std::string_view utf8) {
    const std::string s = asciiPrefix(utf8);
    size_t start = 0;
    while (start < s.size() && isBlank(s[start])) {
        ++start;
    }
    size_t i = start;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    const size_t intEnd = digitsFrom(s, i);
    bool anyDigit = intEnd > i;
    i = intEnd;
    if (i < s.size() && s[i] == '.') {
        const size_t fracEnd = digitsFrom(s, i + 1);
        anyDigit = anyDigit || fracEnd > i + 1;
        i = fracEnd;
    }
    if (!anyDigit) {
        return 0.0;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t e = i + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) {
            ++e;
        }
        const size_t expEnd = digitsFrom(s, e);
        if (expEnd > e) {
            i = expEnd;
        }
    }
    const std::string number = s.substr(start, i - start);
    return toDoubleInCLocale(number);
}

std::int32_t truncateToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double t = std::trunc(value);
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(t);
}

std::int32_t toInteger(std::string_view utf8) {
    return truncateToInt32(toNumber(utf8));
}

std::string fromInteger(std::int64_t value) {
    return std::to_string(value);
}

// to_chars in general format is "%g" without the process locale (Qt sets it from the
// environment, and a decimal comma must never reach a settings file).
std::string fromDouble(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
    return std::string(buffer, result.ptr);
}

std::string fromFloat(float value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string fromTruth(bool value) {
    return std::string(value ? kTrue : kFalse);
}

}  // namespace rotafor::text
