// Text to number on any text: never fails, and an integer is the truncated number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/text/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rotafor::text;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const double number = toNumber(input);
    const std::int32_t integer = toInteger(input);
    if (integer != truncateToInt32(number)) {
        std::abort();
    }
    // The stored text of a number reads back as the C library reads it.
    const std::string stored = fromDouble(number);
    if (std::isfinite(number) && toNumber(stored) != std::strtod(stored.c_str(), nullptr)) {
        std::abort();
    }
    (void)fromFloat(static_cast<float>(number));
    return 0;
}
