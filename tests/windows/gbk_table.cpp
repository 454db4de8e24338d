// Prints the GBK conversions of every byte pair and of every character of the Basic
// Multilingual Plane, one a line. Built with the iconv path here and with the Windows path
// for Windows, the two prints must be the same byte for byte.
#include <cstdio>
#include <string>

#include "framework/text/gbk.h"

namespace {

void print(const std::string& in, const std::string& out) {
    for (const unsigned char c : in) {
        std::printf("%02x", c);
    }
    std::fputc(' ', stdout);
    for (const unsigned char c : out) {
        std::printf("%02x", c);
    }
    std::fputc('\n', stdout);
}

std::string utf8Of(unsigned code) {
    std::string s;
    if (code < 0x80) {
        s += static_cast<char>(code);
    } else if (code < 0x800) {
        s += static_cast<char>(0xC0 | (code >> 6));
        s += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        s += static_cast<char>(0xE0 | (code >> 12));
        s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (code >> 18));
        s += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
    }
    return s;
}

}  // namespace

int main() {
    using rotafor::text::gbkToUtf8;
    using rotafor::text::utf8ToGbk;
    for (unsigned lead = 0; lead < 0x100; ++lead) {
        const std::string one(1, static_cast<char>(lead));
        print(one, gbkToUtf8(one));
        if (lead < 0x81) {
            continue;
        }
        for (unsigned trail = 0; trail < 0x100; ++trail) {
            const std::string two{static_cast<char>(lead), static_cast<char>(trail)};
            print(two, gbkToUtf8(two));
        }
    }
    for (unsigned code = 1; code < 0x10000; ++code) {
        if (code < 0xD800 || code > 0xDFFF) {
            const std::string text = utf8Of(code);
            print(text, utf8ToGbk(text));
        }
    }
    // Beyond the plane, broken sequences, surrogates written in UTF-8, overlong forms.
    for (const std::string& text :
         {utf8Of(0x1F600), utf8Of(0x20000) + "a", std::string("\xED\xA0\x80"),
          std::string("\xC0\xAF"), std::string("\xE4\xB8"),
          std::string("\xE4\xB8"
                      "A"),
          std::string("\x80\x80"
                      "b"),
          std::string("\xF8\x88\x80\x80\x80"), std::string("\xFF")}) {
        print(text, utf8ToGbk(text));
    }
    return 0;
}
