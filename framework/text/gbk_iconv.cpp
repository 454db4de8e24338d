/*
 * Converts between UTF-8 and GBK through iconv, with one converter per direction and per thread.
 * Converter owns an iconv handle. Its run() converts into a fixed buffer in chunks. When a
 * sequence cannot be converted, run() appends the replacement, skips past it and resets the
 * handle, so conversion goes on rather than stopping at the first bad byte.
 */
#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

#include "framework/text/gbk.h"
#include "framework/text/gbk_sequence.h"

// GBK through glibc's iconv (CP936).
namespace rotafor::text {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        // iconv_open signals failure with the value -1 cast to iconv_t. Because the converters are
        // thread_local statics, the exception comes from the first conversion call in that thread.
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
        // Clears shift state that an earlier run may have left behind.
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
            // E2BIG only means the buffer filled up. The bytes already written are kept and the
            // loop continues from src.
            if (rc != static_cast<size_t>(-1) || errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL: a sequence that the other side cannot represent.
            out += replacement;
            // The min keeps the skip inside the input. A UTF-8 character that GBK lacks is skipped
            // whole, so its four bytes give one '?', while a bad GBK byte skips only itself, so a
            // valid pair right after it is still read.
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

}  // namespace

std::string utf8ToGbk(std::string_view utf8) {
    // thread_local gives each thread its own handle, because an iconv handle keeps conversion
    // state between calls.
    thread_local Converter converter("CP936", "UTF-8");
    return converter.run(utf8, "?", utf8SequenceLength);
}

std::string gbkToUtf8(std::string_view gbk) {
    thread_local Converter converter("UTF-8", "CP936");
    return converter.run(gbk, "\xEF\xBF\xBD", [](std::string_view) { return size_t{1}; });
}

}  // namespace rotafor::text
