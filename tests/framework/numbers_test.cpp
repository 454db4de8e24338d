/*
 * Holds the text-to-number, number-to-text and truth-word functions of numbers.h to their expected
 * results. Each table row pairs one input text with the double toNumber must read and the int32
 * toInteger must read, so both parsers follow the same longest-leading-decimal rule. Single tests
 * cover overflow to infinity, truncation toward zero with clamping, %g-style formatting of
 * doubles, floats and integers, and the words for true and false.
 */
#include "framework/text/numbers.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace rotafor::text {
namespace {

// Expected toInteger results where the value passes the int32 range: "2147483648" reads as
// 2147483648.0 but as kIntMax, since it saturates rather than wraps.
constexpr auto kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr auto kIntMin = std::numeric_limits<std::int32_t>::min();

// One row: the input text, the double toNumber must return and the int32 toInteger must return,
// which is that number truncated toward zero and clamped ("-3.9" gives -3.9 and -3).
struct NumberCase {
    const char* text;
    double number;
    std::int32_t integer;
};

class TextToNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TextToNumber, TakesTheLongestLeadingDecimalNumber) {
    EXPECT_DOUBLE_EQ(toNumber(GetParam().text), GetParam().number) << GetParam().text;
    EXPECT_EQ(toInteger(GetParam().text), GetParam().integer) << GetParam().text;
}

// An exponent counts only when digits follow it ("2e+" reads 2), "0x10" stops after its "0", "inf"
// and "nan" read 0, a comma ends the number, and full-width digits, sign and point and the
// ideographic space read like their ASCII forms. Each row's name comes from caseName, given the
// row index and the text.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToNumber,
    ::testing::Values(NumberCase{"", 0, 0}, NumberCase{"abc", 0, 0}, NumberCase{"12abc", 12, 12},
                      NumberCase{" 7", 7, 7}, NumberCase{"\t8", 8, 8}, NumberCase{" 2.7ab", 2.7, 2},
                      NumberCase{"3.9", 3.9, 3}, NumberCase{"-3.9", -3.9, -3},
                      NumberCase{"+5", 5, 5}, NumberCase{".5", 0.5, 0}, NumberCase{"5.", 5, 5},
                      NumberCase{"-", 0, 0}, NumberCase{".", 0, 0}, NumberCase{"1e3x", 1000, 1000},
                      NumberCase{"2e", 2, 2}, NumberCase{"2e+", 2, 2},
                      NumberCase{"1.5E-1", 0.15, 0}, NumberCase{"0x10", 0, 0},  // decimal only
                      NumberCase{"inf", 0, 0}, NumberCase{"nan", 0, 0}, NumberCase{"1,5", 1, 1},
                      NumberCase{"１２", 12, 12},        // full-width digits
                      NumberCase{"－３．５", -3.5, -3},  // full-width sign and point
                      NumberCase{"\u3000 7", 7, 7},      // ideographic space is a blank
                      NumberCase{"１２abc", 12, 12}, NumberCase{"一", 0, 0},
                      NumberCase{"2147483647", 2147483647.0, kIntMax},
                      NumberCase{"2147483648", 2147483648.0, kIntMax},
                      NumberCase{"-2147483649", -2147483649.0, kIntMin},
                      NumberCase{"9e18", 9e18, kIntMax}, NumberCase{"-9e18", -9e18, kIntMin}),
    [](const auto& row) { return ::rotafor::testing::caseName(row.index, row.param.text); });

// A decimal exponent past the double range makes toNumber return +infinity, which toInteger clamps
// to kIntMax (kIntMin for the negative text); "1e-400" underflows to 0.0.
TEST(TextToNumber, OverflowGivesInfinityAndClampsAsInteger) {
    EXPECT_TRUE(std::isinf(toNumber("1e400")));
    EXPECT_GT(toNumber("1e400"), 0);
    EXPECT_EQ(toInteger("1e400"), kIntMax);
    EXPECT_EQ(toInteger("-1e400"), kIntMin);
    EXPECT_EQ(toNumber("1e-400"), 0.0);
}

// NaN has no integer value, so it gives 0; a finite value outside int32 clamps, as 1e300 gives
// kIntMax.
TEST(Truncation, GoesTowardZeroAndClamps) {
    EXPECT_EQ(truncateToInt32(2.999), 2);
    EXPECT_EQ(truncateToInt32(-2.999), -2);
    EXPECT_EQ(truncateToInt32(std::nan("")), 0);
    EXPECT_EQ(truncateToInt32(1e300), kIntMax);
}

TEST(NumberToText, FormatsLikePrintfG) {
    EXPECT_EQ(fromDouble(8), "8");
    EXPECT_EQ(fromDouble(2.5), "2.5");
    EXPECT_EQ(fromDouble(1.0 / 3), "0.3333333333333");
    EXPECT_EQ(fromDouble(1e20), "1e+20");
    EXPECT_EQ(fromDouble(-0.0001), "-0.0001");
    EXPECT_EQ(fromFloat(1.1f), "1.1");
    EXPECT_EQ(fromFloat(3.14159265f), "3.14159");
    EXPECT_EQ(fromInteger(-42), "-42");
}

TEST(TruthText, IsTrueOrFalseInChinese) {
    EXPECT_EQ(fromTruth(true), "真");
    EXPECT_EQ(fromTruth(false), "假");
}

}  // namespace
}  // namespace rotafor::text
