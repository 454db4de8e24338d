// Unscrambling any stored text gives some password and never fails; a scrambled password
// comes back as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings_ui/scrambler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rotafor::scrambler;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view key = "qelvodin";
    (void)unscramble(input, key);
    (void)unscramble(input, input);
    const Salt salt{'A', static_cast<char>('A' + (size % 26))};
    if (unscramble(scramble(input, salt, key), key) != input) {
        std::abort();
    }
    return 0;
}
