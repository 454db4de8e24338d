#include "framework/profile/profile_file.h"

#include <cctype>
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

struct FindCase {
    const char* section;
    const char* key;
    optional<string> expected;
};

class FindValue : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindValue, FollowsProfileLookupRules) {
    EXPECT_EQ(findValue(kFile, GetParam().section, GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, FindValue,
    ::testing::Values(FindCase{"zbt", "Speed", "40"}, FindCase{"ZBT", "speed", "40"},
                      FindCase{" \t zbt", "\x01 speed", "40"}, FindCase{"zbt", "empty", ""},
                      FindCase{"zbt", "quoted", "a b"}, FindCase{"zbt", "single", "x"},
                      FindCase{"zbt", "half", "\"x"}, FindCase{"zbt", "noequals", ""},
                      FindCase{"zbt", "dup", "first"}, FindCase{"zbt", "missing", nullopt},
                      FindCase{"zbt", "only", nullopt}, FindCase{"other", "only", "here"},
                      FindCase{"nosuch", "only", nullopt}),
    [](const auto& row) { return ::rotafor::testing::caseName(row.index, row.param.key); });

TEST(FindValue, TrailBytesOfDoubleByteNamesAreComparedExactly) {
    // 0x81 0x41 and 0x81 0x61 are two different GBK characters, not upper and lower case.
    const string content = "[s]\r\n\x81\x41=upper\r\n\x81\x61=lower\r\n";
    EXPECT_EQ(findValue(content, "s", "\x81\x61"), "lower");
    EXPECT_EQ(findValue(content, "s", "\x81\x41"), "upper");
}

TEST(FindValue, CutsLongValues) {
    const string content = "[s]\r\nk=" + string(20000, 'v') + "\r\n";
    EXPECT_EQ(findValue(content, "s", "k"), string(kMaxValueBytes, 'v'));
}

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
    const optional<std::string_view> key = c.key ? optional<std::string_view>(*c.key) : nullopt;
    const optional<std::string_view> value =
        c.value ? optional<std::string_view>(*c.value) : nullopt;
    EXPECT_EQ(withItem(c.before, c.section, key, value), c.after) << c.name;
}

const string kTwoSections = "[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\nz=3\r\n";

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
                  "v\r\n[evil]\r\nx=1", "[a]\r\nk=v  [evil]  x=1\r\n"}),
    [](const auto& param) {
        string name = param.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

class ProfileFile : public ::testing::Test {
protected:
    testing::TempDir dir;
    string path = dir.file("config.a");
};

TEST_F(ProfileFile, MissingFileGivesTheDefaultAndBlankNamesGiveNothing) {
    EXPECT_EQ(readItem(path, "zbt", "k"), "");
    EXPECT_EQ(readItem(path, "zbt", "k", "fallback"), "fallback");
    testing::writeFile(path, "[zbt]\r\nk=v\r\n");
    EXPECT_EQ(readItem(path, "zbt", "missing", "fallback"), "fallback");
    EXPECT_EQ(readItem("  " + path, "zbt", "k"), "v");
    EXPECT_EQ(readItem(path, "zbt", "   ", "fallback"), "");
    EXPECT_EQ(readItem(path, " ", "k", "fallback"), "");
}

TEST_F(ProfileFile, WriteCreatesTheFileAndLeavesNoTemporaryFileBehind) {
    ASSERT_FALSE(writeItem(path, "zbt", "k", "v"));
    ASSERT_FALSE(writeItem(path, "zbt", "k2", ""));
    EXPECT_EQ(testing::readFile(path), "[zbt]\r\nk=v\r\nk2=\r\n");
    const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);
}

TEST_F(ProfileFile, DeletingFromAMissingFileCreatesNothing) {
    EXPECT_FALSE(writeItem(path, "zbt", "k", nullopt));
    EXPECT_FALSE(writeItem(path, "zbt", nullopt, nullopt));
    EXPECT_FALSE(std::filesystem::exists(path));
}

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
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    ASSERT_FALSE(writeItem(path, "zbt", "k", "v"));
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

TEST_F(ProfileFile, ReadsBackWhatItWroteCutAtTheBufferSize) {
    ASSERT_FALSE(writeItem(path, "zbt", "long", string(10240, 'x')));
    EXPECT_EQ(readItem(path, "zbt", "long"), string(kMaxValueBytes, 'x'));
}

}  // namespace
}  // namespace rotafor::profile
