/*
 * Checks the profile reader and writer, first on content strings and then on real files. findValue
 * looks up a key in a section of the given content, and withItem returns the content with one item
 * replaced, added or deleted. readItem, writeItem and writeItems do the same work on a path; the
 * writers return an error value that is false on success. The cases pin down the lookup rules,
 * line ends, byte order marks, cutting long values on whole characters, and that a refused or
 * failed write leaves the old file as it was.
 */
#include "framework/profile/profile_file.h"

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/temp_dir.h"

namespace rotafor::profile {
namespace {

using std::nullopt;
using std::optional;
using std::string;

// Spaces around a value are dropped, so Speed = 40 reads as 40. One pair of matching quotes is
// removed, while a lone quote stays. A line without = is no item, and the first of two equal keys
// wins. A lookup never runs past the next section header, so only is found in other but not in
// zbt.
const string kFile =
    "[zbt]\r\n"
    "Speed = 40 \r\n"
    "empty=\r\n"
    "quoted=\"a b\"\r\n"
    "single='x'\r\n"
    "half=\"x\r\n"
    "noequals\r\n"
    "dup=first\r\n"
    "dup=second\r\n"
    "\r\n"
    "[other]\r\n"
    "only=here\r\n";

// An expected nullopt means the lookup finds nothing, which is not the same as an empty value.
struct FindCase {
    const char* section;
    const char* key;
    optional<string> expected;
};

class FindValue : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindValue, FollowsProfileLookupRules) {
    EXPECT_EQ(findValue(kFile, GetParam().section, GetParam().key), GetParam().expected);
}

// Section and key names compare without case, and leading blanks and control bytes are dropped.
// The row with a tab and spaces before zbt and a 0x01 byte before speed still finds 40.
INSTANTIATE_TEST_SUITE_P(
    Lookups, FindValue,
    ::testing::Values(FindCase{"zbt", "Speed", "40"}, FindCase{"ZBT", "speed", "40"},
                      FindCase{" \t zbt", "\x01 speed", "40"}, FindCase{"zbt", "empty", ""},
                      FindCase{"zbt", "quoted", "a b"}, FindCase{"zbt", "single", "x"},
                      FindCase{"zbt", "half", "\"x"}, FindCase{"zbt", "noequals", nullopt},
                      FindCase{"zbt", "dup", "first"}, FindCase{"zbt", "missing", nullopt},
                      FindCase{"zbt", "only", nullopt}, FindCase{"other", "only", "here"},
                      FindCase{"nosuch", "only", nullopt}),
    [](const auto& row) { return ::rotafor::testing::caseName(row.index, row.param.key); });

TEST(FindValue, TrailBytesOfDoubleByteNamesAreComparedExactly) {
    // 0x81 0x41 and 0x81 0x61 are two different GBK characters, not upper and lower case.
    const string content = "[s]\r\n\x81\x41=upper\r\n\x81\x61=lower\r\n";
    // The lower-case key is asked for first. If trail bytes were folded, it would match the first
    // line and, since the first match wins, give upper.
    EXPECT_EQ(findValue(content, "s", "\x81\x61"), "lower");
    EXPECT_EQ(findValue(content, "s", "\x81\x41"), "upper");
}

// The same items in every line-end style a file from another editor or system may have.
struct LineEndCase {
    const char* name;
    string content;
};

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

// j2 has an empty value and gives empty text, while noequals and the absent j4 give nothing. The
// last check finds k after a section change in every style.
TEST_P(LineEnds, EveryStyleReadsTheSameItems) {
    const string& content = GetParam().content;
    EXPECT_EQ(findValue(content, "zjjg", "j1"), "3") << GetParam().name;
    EXPECT_EQ(findValue(content, "zjjg", "j2"), "") << GetParam().name;
    EXPECT_EQ(findValue(content, "ZJJG", "J3"), "7") << GetParam().name;
    EXPECT_EQ(findValue(content, "zjjg", "noequals"), nullopt) << GetParam().name;
    EXPECT_EQ(findValue(content, "zjjg", "j4"), nullopt) << GetParam().name;
    EXPECT_EQ(findValue(content, "other", "k"), "v") << GetParam().name;
}

// The UTF-8 byte order mark.
const string kBom = "\xEF\xBB\xBF";

// Some rows end without a final line end or on a lone CR. The last row puts blank lines of every
// style, including LF followed by CR, before and between the items.
INSTANTIATE_TEST_SUITE_P(
    Styles, LineEnds,
    ::testing::Values(
        LineEndCase{"LF", "[zjjg]\nj1=3\nj2=\nnoequals\nj3=7\n[other]\nk=v\n"},
        LineEndCase{"CRLF", "[zjjg]\r\nj1=3\r\nj2=\r\nnoequals\r\nj3=7\r\n[other]\r\nk=v\r\n"},
        LineEndCase{"CR", "[zjjg]\rj1=3\rj2=\rnoequals\rj3=7\r[other]\rk=v\r"},
        LineEndCase{"mixed", "[zjjg]\r\nj1=3\rj2=\nnoequals\r\nj3=7\r[other]\nk=v"},
        LineEndCase{"BOM CRLF",
                    kBom + "[zjjg]\r\nj1=3\r\nj2=\r\nnoequals\r\nj3=7\r\n[other]\r\nk=v\r\n"},
        LineEndCase{"BOM CR", kBom + "[zjjg]\rj1=3\rj2=\rnoequals\rj3=7\r[other]\rk=v"},
        LineEndCase{"last line bare CR",
                    "[zjjg]\r\nj1=3\r\nj2=\r\nnoequals\r\nj3=7\r\n[other]\r\nk=v\r"},
        LineEndCase{"blank lines of every style",
                    "\r\n\r\r\n[zjjg]\n\rj1=3\r\r\nj2=\n\nnoequals\rj3=7\r\n\r[other]\r\n\nk=v"}),
    [](const auto& row) { return ::rotafor::testing::caseName(row.index, row.param.name); });

TEST(FindValue, OnlyALeadingByteOrderMarkIsSkipped) {
    // A mark anywhere else is part of the text, as any other bytes are.
    EXPECT_EQ(findValue("[a]\r\n" + kBom + "k=v\r\n", "a", kBom + "k"), "v");
    // The first lookup finds a key whose name starts with the mark; the second finds a value that
    // is only the mark.
    EXPECT_EQ(findValue("[a]\r\nk=" + kBom + "\r\n", "a", "k"), kBom);
    // Only the first mark is skipped. The second one stays at the start of the line, so the line
    // does not read as the [a] header and nothing is found.
    EXPECT_EQ(findValue(kBom + kBom + "[a]\r\nk=v\r\n", "a", "k"), nullopt);
}

TEST(FindValue, CutsLongValues) {
    const string content = "[s]\r\nk=" + string(20000, 'v') + "\r\n";
    // Twenty thousand bytes go in, and exactly kMaxValueBytes come out.
    EXPECT_EQ(findValue(content, "s", "k"), string(kMaxValueBytes, 'v'));
}

// A cut never leaves the lead byte of a GBK character without its trail byte.
TEST(FindValue, CutsLongValuesOnWholeCharacters) {
    const string zhi = "\xD6\xB5";  // 值
    string evenRun, oddRun;
    for (int i = 0; i < 6000; ++i) {
        evenRun += zhi;
    }
    oddRun = "a" + evenRun;
    const struct {
        string value;
        size_t kept;
    } cases[] = {{evenRun, kMaxValueBytes - 1}, {oddRun, kMaxValueBytes}};
    for (const auto& c : cases) {
        const auto value = findValue("[s]\r\nk=" + c.value + "\r\n", "s", "k");
        ASSERT_TRUE(value);
        EXPECT_EQ(*value, c.value.substr(0, c.kept));
    }
    // In a file with a byte order mark, the characters are UTF-8: 值 takes three bytes.
    string utf8Run;
    for (int i = 0; i < 4000; ++i) {
        utf8Run += "\xE5\x80\xBC";
    }
    const struct {
        string value;
        size_t kept;
    } utf8Cases[] = {{utf8Run, kMaxValueBytes / 3 * 3}, {"ab" + utf8Run, kMaxValueBytes - 1}};
    for (const auto& c : utf8Cases) {
        const auto value = findValue("\xEF\xBB\xBF[s]\r\nk=" + c.value + "\r\n", "s", "k");
        ASSERT_TRUE(value);
        EXPECT_EQ(*value, c.value.substr(0, c.kept));
    }
}

// A missing value deletes the key, and a missing key with a missing value deletes the whole
// section. after holds the whole expected content.
struct WriteCase {
    const char* name;
    string before;
    const char* section;
    optional<string> key;
    optional<string> value;
    string after;
};

class WithItem : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WithItem, ChangesOnlyItsOwnLine) {
    const auto& c = GetParam();
    // The views point into the parameter's strings, which live as long as the test row.
    const optional<std::string_view> key = c.key ? optional<std::string_view>(*c.key) : nullopt;
    const optional<std::string_view> value =
        c.value ? optional<std::string_view>(*c.value) : nullopt;
    EXPECT_EQ(withItem(c.before, c.section, key, value), c.after) << c.name;
}

// A blank line separates the two sections.
const string kTwoSections = "[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\nz=3\r\n";

// A replaced line keeps the key as stored but drops the spaces around =. A new key goes after the
// section's last item and before the blank line. Deleting the first section also removes the blank
// line after it. New lines use the file's first line end, and a lone CR ending the last line is
// completed before a new line follows. Each CR or LF in a value becomes a space. A line without =
// neither matches a key nor is removed.
INSTANTIATE_TEST_SUITE_P(
    Writes, WithItem,
    ::testing::Values(
        WriteCase{"replace", kTwoSections, "a", "y", "20",
                  "[a]\r\nx=1\r\ny=20\r\n\r\n[b]\r\nz=3\r\n"},
        WriteCase{"replace keeps the stored spelling of the key", "[a]\r\n  Key = 1 \r\n", "A",
                  "KEY", "2", "[a]\r\nKey=2\r\n"},
        WriteCase{"empty text is a value", kTwoSections, "b", "z", "",
                  "[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\nz=\r\n"},
        WriteCase{"new key goes after the section's last item", kTwoSections, "a", "w", "9",
                  "[a]\r\nx=1\r\ny=2\r\nw=9\r\n\r\n[b]\r\nz=3\r\n"},
        WriteCase{"new section at the end", kTwoSections, "c", "k", "v",
                  kTwoSections + "[c]\r\nk=v\r\n"},
        WriteCase{"delete key", kTwoSections, "a", "x", nullopt,
                  "[a]\r\ny=2\r\n\r\n[b]\r\nz=3\r\n"},
        WriteCase{"delete section", kTwoSections, "a", nullopt, nullopt, "[b]\r\nz=3\r\n"},
        WriteCase{"delete last section", kTwoSections, "B", nullopt, nullopt,
                  "[a]\r\nx=1\r\ny=2\r\n\r\n"},
        WriteCase{"delete missing key", kTwoSections, "a", "nope", nullopt, kTwoSections},
        WriteCase{"delete missing section", kTwoSections, "c", nullopt, nullopt, kTwoSections},
        WriteCase{"empty file", "", "zbt", "k", "v", "[zbt]\r\nk=v\r\n"},
        WriteCase{"LF file stays LF", "[a]\nx=1\n", "a", "y", "2", "[a]\nx=1\ny=2\n"},
        WriteCase{"missing final line break", "[a]\r\nx=1", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n"},
        WriteCase{"empty section gets its first key", "[a]\r\n[b]\r\n", "a", "k", "v",
                  "[a]\r\nk=v\r\n[b]\r\n"},
        WriteCase{"line breaks in a value cannot inject items", "[a]\r\n", "a", "k",
                  "v\r\n[evil]\r\nx=1", "[a]\r\nk=v  [evil]  x=1\r\n"},
        WriteCase{"BOM is kept on a new key", kBom + "[zjjg]\r\nj1=3\r\n", "zjjg", "j2", "1",
                  kBom + "[zjjg]\r\nj1=3\r\nj2=1\r\n"},
        WriteCase{"BOM is kept on a replaced key", kBom + "[zjjg]\r\nj1=3\r\n", "zjjg", "j1", "4",
                  kBom + "[zjjg]\r\nj1=4\r\n"},
        WriteCase{"BOM is kept when the first section goes", kBom + "[a]\r\nx=1\r\n[b]\r\n", "a",
                  nullopt, nullopt, kBom + "[b]\r\n"},
        WriteCase{"BOM alone gets the first section", kBom, "zbt", "k", "v",
                  kBom + "[zbt]\r\nk=v\r\n"},
        WriteCase{"CR file stays CR", "[a]\rx=1\r", "a", "y", "2", "[a]\rx=1\ry=2\r"},
        WriteCase{"CR file without final line end", "[a]\rx=1", "a", "y", "2", "[a]\rx=1\ry=2\r"},
        WriteCase{"CR file gets a CR section", "[a]\rx=1\r", "b", "k", "v", "[a]\rx=1\r[b]\rk=v\r"},
        WriteCase{"bare CR on the last line of a CRLF file", "[zjjg]\r\nj1=3\r", "zjjg", "j3", "1",
                  "[zjjg]\r\nj1=3\r\nj3=1\r\n"},
        WriteCase{"bare CR on the last line of an LF file", "[a]\nx=1\r", "b", "k", "v",
                  "[a]\nx=1\r\n[b]\nk=v\n"},
        WriteCase{"mixed file follows its first line end", "[a]\nx=1\r\n[b]\rz=1\r", "b", "w", "2",
                  "[a]\nx=1\r\n[b]\rz=1\r\nw=2\n"},
        WriteCase{"a line without = is no key", "[a]\r\nnoequals\r\n", "a", "noequals", "5",
                  "[a]\r\nnoequals=5\r\nnoequals\r\n"},
        WriteCase{"deleting leaves lines without = alone", "[a]\r\nk\r\nk=1\r\n", "a", "k", nullopt,
                  "[a]\r\nk\r\n"}),
    [](const auto& row) { return ::rotafor::testing::caseName(row.index, row.param.name); });

// Each test gets a fresh temporary folder, and path names a file in it that exists only once a
// test writes it.
class ProfileFile : public ::testing::Test {
protected:
    testing::TempDir dir;
    string path = dir.file("config.a");
};

// Blanks before the path are ignored. A blank section or key gives empty text rather than the
// fallback.
TEST_F(ProfileFile, MissingFileGivesTheDefaultAndBlankNamesGiveNothing) {
    EXPECT_EQ(readItem(path, "zbt", "k"), "");
    EXPECT_EQ(readItem(path, "zbt", "k", "fallback"), "fallback");
    testing::writeFile(path, "[zbt]\r\nk=v\r\n");
    EXPECT_EQ(readItem(path, "zbt", "missing", "fallback"), "fallback");
    EXPECT_EQ(readItem("  " + path, "zbt", "k"), "v");
    EXPECT_EQ(readItem(path, "zbt", "   ", "fallback"), "");
    EXPECT_EQ(readItem(path, " ", "k", "fallback"), "");
}

// Exactly one entry in the folder means the write left nothing but the profile behind.
TEST_F(ProfileFile, WriteCreatesTheFileAndLeavesNoTemporaryFileBehind) {
    ASSERT_FALSE(writeItem(path, "zbt", "k", "v"));
    ASSERT_FALSE(writeItem(path, "zbt", "k2", ""));
    EXPECT_EQ(testing::readFile(path), "[zbt]\r\nk=v\r\nk2=\r\n");
    const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);
}

// Deleting a key or a section from a file that is not there counts as success.
TEST_F(ProfileFile, DeletingFromAMissingFileCreatesNothing) {
    EXPECT_FALSE(writeItem(path, "zbt", "k", nullopt));
    EXPECT_FALSE(writeItem(path, "zbt", nullopt, nullopt));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Three failures, each with its own error: a folder that does not exist, a folder standing at the
// file's path, and a blank section name.
TEST_F(ProfileFile, WriteReportsFailureAndKeepsTheOldFile) {
    const string inMissingDir = dir.file("no/such/dir/config.a");
    EXPECT_EQ(writeItem(inMissingDir, "zbt", "k", "v"), std::errc::no_such_file_or_directory);

    // A directory where the file should be cannot be read, so it must not be replaced.
    std::filesystem::create_directory(path);
    EXPECT_TRUE(writeItem(path, "zbt", "k", "v"));
    EXPECT_TRUE(std::filesystem::is_directory(path));

    EXPECT_EQ(writeItem(dir.file("x.a"), "  ", "k", "v"), std::errc::invalid_argument);
}

TEST_F(ProfileFile, KeepsThePermissionsOfTheFile) {
    testing::writeFile(path, "[zbt]\r\n");
    // Owner read and write plus group read; the file must still have exactly these bits after it
    // is replaced.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    ASSERT_FALSE(writeItem(path, "zbt", "k", "v"));
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

TEST_F(ProfileFile, ReadsBackWhatItWroteCutAtTheBufferSize) {
    // A value longer than kMaxValueBytes is accepted, and reading it back gives its first
    // kMaxValueBytes bytes.
    ASSERT_FALSE(writeItem(path, "zbt", "long", string(10240, 'x')));
    EXPECT_EQ(readItem(path, "zbt", "long"), string(kMaxValueBytes, 'x'));
}

TEST_F(ProfileFile, WritingItemsAgainReadsThemBackInEveryLineEndStyle) {
    // The starting files cover CR, CRLF with a mark, LF without a final line end, CRLF ending on a
    // lone CR, and CR with a mark and a line without =.
    for (const string& before :
         {string("[zjjg]\rj1=3\r"), kBom + "[zjjg]\r\nj1=3\r\n", string("[zjjg]\nj1=3"),
          string("[zjjg]\r\nj1=3\r"), kBom + "[zjjg]\rnoequals\rj1=3"}) {
        testing::writeFile(path, before);
        ASSERT_FALSE(writeItem(path, "zjjg", "j1", "4"));
        ASSERT_FALSE(writeItem(path, "zjjg", "j3", "1"));
        EXPECT_EQ(readItem(path, "zjjg", "j1"), "4") << before;
        EXPECT_EQ(readItem(path, "zjjg", "j3"), "1") << before;
        EXPECT_EQ(readItem(path, "zjjg", "noequals", "none"), "none") << before;
        const string after = testing::readFile(path);
        // The section header keeps its old offset and appears only once, so the writes neither
        // moved it nor repeated it.
        EXPECT_EQ(after.find("[zjjg]"), before.find("[zjjg]")) << "one section, in its place";
        EXPECT_EQ(after.rfind("[zjjg]"), after.find("[zjjg]")) << after;
    }
}

TEST_F(ProfileFile, SeveralItemsGoInWithOneReplacement) {
    testing::writeFile(path, "[a]\r\nx=1\r\n[b]\r\nz=1\r\n");
    // Items apply in order. x becomes 2 and is later deleted, section b goes, c is added, and y is
    // added to a with an empty value.
    ASSERT_FALSE(writeItems(path, {{"a", "x", "2"},
                                   {"b", nullopt, nullopt},
                                   {"c", "k", "v"},
                                   {"a", "x", nullopt},
                                   {"a", "y", ""}}));
    EXPECT_EQ(testing::readFile(path), "[a]\r\ny=\r\n[c]\r\nk=v\r\n");
}

TEST_F(ProfileFile, SeveralItemsWithOneBadNameWriteNothing) {
    testing::writeFile(path, "[a]\r\nx=1\r\n");
    // One bad name rejects the whole batch with invalid_argument, and the file keeps its old
    // content.
    EXPECT_EQ(writeItems(path, {{"a", "x", "2"}, {"a", " \t", "3"}}), std::errc::invalid_argument);
    EXPECT_EQ(writeItems(path, {{"a", "x", "2"}, {"\x01", "y", "3"}}), std::errc::invalid_argument);
    EXPECT_EQ(testing::readFile(path), "[a]\r\nx=1\r\n");
    // Deleting through writeItems from a missing file succeeds and creates nothing.
    EXPECT_FALSE(writeItems(dir.file("none.a"), {{"a", "x", nullopt}}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.a")));
}

}  // namespace
}  // namespace rotafor::profile
