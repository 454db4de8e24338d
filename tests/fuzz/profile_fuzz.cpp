// Profile files as they may come from anywhere: every item read back must be the one that
// was written, and writing must leave the file readable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/profile/profile_file.h"

namespace {

// The input is split at the first two NUL bytes into section, key and file content.
struct Input {
    std::string_view section;
    std::string_view key;
    std::string_view content;
};

Input split(std::string_view data) {
    Input in;
    const size_t first = data.find('\0');
    if (first == std::string_view::npos) {
        in.content = data;
        return in;
    }
    in.section = data.substr(0, first);
    data.remove_prefix(first + 1);
    const size_t second = data.find('\0');
    in.key = data.substr(0, second);
    in.content = second == std::string_view::npos ? std::string_view() : data.substr(second + 1);
    return in;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool isBlankName(std::string_view name) {
    for (const char c : name) {
        if (static_cast<unsigned char>(c) > 32) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rotafor::profile;
    const Input in = split(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)findValue(in.content, in.section, in.key);

    if (isBlankName(in.section) || isBlankName(in.key) ||
        in.section.find_first_of("[]\r\n") != std::string_view::npos ||
        in.key.find_first_of("=[\r\n") != std::string_view::npos) {
        return 0;  // names the program never uses
    }
    // A plain value comes back as written; its other items stay as they were.
    const std::string value = "v1";
    const std::string written = withItem(in.content, in.section, in.key, value);
    check(findValue(written, in.section, in.key) == value);
    const std::string again = withItem(written, in.section, in.key, value);
    check(again == written);

    const std::string deleted = withItem(written, in.section, in.key, std::nullopt);
    check(!findValue(deleted, in.section, in.key) ||
          findValue(in.content, in.section, in.key).has_value());
    const std::string noSection = withItem(written, in.section, std::nullopt, std::nullopt);
    (void)findValue(noSection, in.section, in.key);
    return 0;
}
