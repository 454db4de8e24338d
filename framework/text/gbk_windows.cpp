#include <windows.h>

#include "framework/text/gbk.h"
#include "framework/text/gbk_sequence.h"

// GBK through Windows' own conversion calls (code page 936), giving the same bytes as the
// iconv path of the other systems: one character at a time, so that a byte the other side
// cannot take is replaced and skipped exactly as there.
namespace rotafor::text {
namespace {

constexpr unsigned kGbk = 936;

// Code page 936 gives characters to a few byte sequences that GBK leaves empty: the lone
// byte 0xFF and the user-defined areas, which Windows maps into the private-use range.
bool outsideGbk(const wchar_t* wide, int length) {
    for (int i = 0; i < length; ++i) {
        if (wide[i] >= 0xE000 && wide[i] <= 0xF8FF) {
            return true;
        }
    }
    return false;
}

void appendUtf8(std::string& out, const wchar_t* wide, int length) {
    char buffer[16];
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide, length, buffer, sizeof buffer, nullptr, nullptr);
    out.append(buffer, static_cast<size_t>(n > 0 ? n : 0));
}

}  // namespace

std::string utf8ToGbk(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const size_t length = utf8SequenceLength(utf8);
        wchar_t wide[4];
        const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                              static_cast<int>(length), wide, 4);
        utf8.remove_prefix(length);
        char bytes[8];
        BOOL replaced = FALSE;
        const int n = units > 0 && !outsideGbk(wide, units)
                          ? WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, units, bytes,
                                                sizeof bytes, nullptr, &replaced)
                          : 0;
        if (n <= 0 || replaced) {
            out += '?';
        } else {
            out.append(bytes, static_cast<size_t>(n));
        }
    }
    return out;
}

std::string gbkToUtf8(std::string_view gbk) {
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    while (!gbk.empty()) {
        const auto lead = static_cast<unsigned char>(gbk.front());
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            gbk.remove_prefix(1);
            continue;
        }
        const int length = lead >= 0x81 && lead <= 0xFE && gbk.size() >= 2 ? 2 : 1;
        wchar_t wide[4];
        const int units =
            MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), length, wide, 4);
        if (units > 0 && (length == 2 || lead == 0x80) && !outsideGbk(wide, units)) {
            appendUtf8(out, wide, units);
            gbk.remove_prefix(static_cast<size_t>(length));
        } else {
            out += "\xEF\xBF\xBD";  // a byte GBK does not know: replaced, and only it skipped
            gbk.remove_prefix(1);
        }
    }
    return out;
}

}  // namespace rotafor::text
