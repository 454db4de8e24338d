#include "framework/text/gbk.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace rotafor::text {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " +
                                     to);
        }
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; an unconvertible or truncated sequence is replaced by `replacement`
    // and skipped by `skip(rest)` bytes.
    template <typename Skip>
    std::string run(std::string_view in, std::string_view replacement, Skip skip) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.reserve(in.size() * 2);
        char buffer[1024];
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(handle_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (rc != static_cast<size_t>(-1) || errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL: a sequence that the other side cannot represent.
            out += replacement;
            const size_t n = std::min(srcLeft, skip(std::string_view(src, srcLeft)));
            src += n;
            srcLeft -= n;
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t handle_;
};

size_t utf8SequenceLength(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest.front());
    size_t n = 1;
    if (lead >= 0xF0) {
        n = 4;
    } else if (lead >= 0xE0) {
        n = 3;
    } else if (lead >= 0xC0) {
        n = 2;
    }
    // Never skip continuation bytes that do not belong to this sequence.
    size_t taken = 1;
    while (taken < n && taken < rest.size() &&
           (static_cast<unsigned char>(rest[taken]) & 0xC0) == 0x80) {
        ++taken;
    }
    return taken;
}

}  // namespace

std::string utf8ToGbk(std::string_view utf8) {
    thread_local Converter converter("CP936", "UTF-8");
    return converter.run(utf8, "?", utf8SequenceLength);
}

std::string gbkToUtf8(std::string_view gbk) {
    thread_local Converter converter("UTF-8", "CP936");
    return converter.run(gbk, "\xEF\xBF\xBD", [](std::string_view) { return size_t{1}; });
}

bool fitsGbk(std::string_view utf8) {
    return gbkToUtf8(utf8ToGbk(utf8)) == utf8;
}

std::vector<std::string> charactersOutsideGbk(std::string_view utf8) {
    std::vector<std::string> outside;
    while (!utf8.empty()) {
        const std::string character(utf8.substr(0, utf8SequenceLength(utf8)));
        utf8.remove_prefix(character.size());
        if (!fitsGbk(character) &&
            std::find(outside.begin(), outside.end(), character) == outside.end()) {
            outside.push_back(character);
        }
    }
    return outside;
}

}  // namespace rotafor::text
