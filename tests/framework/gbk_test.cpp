/*
 * Checks the GBK conversions in text. Each row of a table must turn into the given GBK bytes and
 * back again unchanged. Characters GBK cannot hold become "?" going out, and are listed once each
 * for the operator. Broken GBK turns into U+FFFD coming in.
 */
#include "framework/text/gbk.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace rotafor::text {
namespace {

// Both fields are NUL-terminated C strings, so no case can contain a zero byte.
struct GbkCase {
    const char* utf8;
    const char* gbk;
};

class GbkRoundTrip : public ::testing::TestWithParam<GbkCase> {};

TEST_P(GbkRoundTrip, ConvertsBothWays) {
    EXPECT_EQ(utf8ToGbk(GetParam().utf8), GetParam().gbk);
    EXPECT_EQ(gbkToUtf8(GetParam().gbk), GetParam().utf8);
}

// caseName builds each test name from the row index and its UTF-8 text.
INSTANTIATE_TEST_SUITE_P(
    Texts, GbkRoundTrip,
    ::testing::Values(GbkCase{"", ""}, GbkCase{"zbt", "zbt"}, GbkCase{"真", "\xD5\xE6"},
                      GbkCase{"假", "\xBC\xD9"}, GbkCase{"\u3000", "\xA1\xA1"},
                      GbkCase{"一=5\r\n", "\xD2\xBB=5\r\n"}, GbkCase{"１２", "\xA3\xB1\xA3\xB2"},
                      GbkCase{"界面大小", "\xBD\xE7\xC3\xE6\xB4\xF3\xD0\xA1"}),
    [](const auto& row) { return ::rotafor::testing::caseName(row.index, row.param.utf8); });

TEST(Gbk, CharactersOutsideGbkBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToGbk("a\xF0\x9F\x8E\x89"
                        "b"),
              "a?b");  // U+1F389
    // A byte that cannot start UTF-8 becomes one "?", just like a character GBK lacks.
    EXPECT_EQ(utf8ToGbk("a\xFF"
                        "b"),
              "a?b");  // not UTF-8 at all
}

// What the operator is told was refused: each character GBK lacks, once, in typing order.
TEST(Gbk, CharactersOutsideGbkAreNamedOnceEach) {
    using List = std::vector<std::string>;
    EXPECT_EQ(charactersOutsideGbk("平板电脑 Pro 64GB，￥2999"), List{});
    EXPECT_EQ(charactersOutsideGbk(""), List{});
    // The repeated emoji is listed once, at its first place. The Chinese characters between the
    // emoji are in GBK, so they are not listed.
    EXPECT_EQ(charactersOutsideGbk("奖\U0001F389品\u2603\U0001F389"),
              (List{"\U0001F389", "\u2603"}));
    EXPECT_EQ(charactersOutsideGbk("한국어 x"), (List{"한", "국", "어"}));
}

TEST(Gbk, BrokenGbkBecomesReplacementCharacters) {
    // The lone lead byte becomes one replacement character instead of being dropped or swallowing
    // what follows.
    EXPECT_EQ(gbkToUtf8("\xD5"), "\xEF\xBF\xBD");  // lead byte cut off at the end
    EXPECT_EQ(gbkToUtf8("a\xFF"
                        "b"),
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace rotafor::text
