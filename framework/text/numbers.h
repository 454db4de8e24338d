#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rotafor::text {

// Truth values are stored and compared as these two texts.
inline constexpr std::string_view kTrue = "真";
inline constexpr std::string_view kFalse = "假";

// The longest leading decimal number of `utf8` (sign, digits, point, exponent) after leading
// blanks; full-width forms (U+FF01..U+FF5E, U+3000) count as their ASCII twins. No number: 0.
// A magnitude beyond double gives +-HUGE_VAL.
double toNumber(std::string_view utf8);

// Truncation toward zero; values outside the 32-bit range clamp to its ends.
std::int32_t truncateToInt32(double value);

// toNumber, then truncateToInt32: "3.9" -> 3, "-3.9" -> -3, "1e400" -> INT32_MAX.
std::int32_t toInteger(std::string_view utf8);

std::string fromInteger(std::int64_t value);
std::string fromDouble(double value);  // "%.13g"
std::string fromFloat(float value);    // "%.6g"
std::string fromTruth(bool value);     // "真" / "假"

}  // namespace rotafor::text
