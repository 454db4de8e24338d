// The Windows side of framework/io and framework/profile, run under Wine: device names,
// Chinese and long paths, the atomic replacement and its write steps, read-only files, the
// folder lock.
#include <algorithm>
#include <filesystem>
#include <string>
#include <windows.h>

#include <gtest/gtest.h>

#include "framework/io/folder_lock.h"
#include "framework/io/own_folder.h"
#include "framework/io/regular_file.h"
#include "framework/io/system_calls.h"
#include "framework/io/windows_path.h"
#include "framework/io/write_steps.h"
#include "framework/profile/atomic_write.h"
#include "support/temp_dir.h"

namespace rotafor {
namespace {

// Building the path from std::u8string makes the bytes count as UTF-8; a path built straight from
// a std::string would read them in the narrow code page and garble the Chinese names.
std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// readRegularFile returns an empty result on success, so any refusal or error fails the test and
// names the path; the content is returned either way.
std::string read(const std::string& path) {
    std::string content;
    EXPECT_FALSE(io::readRegularFile(path, io::kProfileFileLimit, content)) << path;
    return content;
}

TEST(WindowsFiles, DeviceNamesAreRefusedLikeFifos) {
    testing::TempDir dir;
    // Windows takes a reserved device name as a device whatever its letter case and even with an
    // extension, so "nul.txt", "Aux" and "lpt3.a" must be refused just like "CON".
    for (const char* name : {"CON", "NUL", "COM1", "nul.txt", "Aux", "lpt3.a"}) {
        const std::string path = dir.path() + "/" + name;
        std::string content;
        EXPECT_EQ(io::readRegularFile(path, io::kProfileFileLimit, content),
                  io::FileRefusal::NotRegularFile)
            << name;
        EXPECT_EQ(profile::writeFileAtomically(path, "x"), io::FileRefusal::NotRegularFile) << name;
    }
}

TEST(WindowsFiles, ChineseNamesStayChinese) {
    testing::TempDir dir;
    const std::string folder = dir.path() + "/抽奖 数据";
    std::filesystem::create_directory(pathOf(folder));
    const std::string path = folder + "/中奖记录.csv";
    ASSERT_FALSE(profile::writeFileAtomically(path, "一等奖,1\r\n"));
    EXPECT_EQ(read(path), "一等奖,1\r\n");
    // Windows itself sees the Chinese name, not one mangled through the ANSI code page.
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = pathOf(folder).wstring() + L"\\*.csv";
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(std::wstring(found.cFileName), L"中奖记录.csv");
}

TEST(WindowsFiles, PathsLongerThanMaxPath) {
    testing::TempDir dir;
    std::string folder = dir.path();
    // The length is counted in UTF-16 units, which is what MAX_PATH limits. Each pass adds 16 of
    // them (a slash and 15 characters). create_directory makes only the last level, so each level
    // is made as it is appended.
    while (pathOf(folder).wstring().size() < 300) {
        folder += "/奖项设置的一个很长的文件夹名字";
        std::filesystem::create_directory(pathOf(folder));
    }
    const std::string path = folder + "/config.a";
    ASSERT_GT(pathOf(path).wstring().size(), size_t{MAX_PATH});
    ASSERT_FALSE(profile::writeFileAtomically(path, "[zbt]\r\n"));
    // The second write replaces a file that already exists, so replacement is tested at the long
    // path as well as creation.
    ASSERT_FALSE(profile::writeFileAtomically(path, "[zbt]\r\nbt=1\r\n"));
    EXPECT_EQ(read(path), "[zbt]\r\nbt=1\r\n");
}

TEST(WindowsFiles, AFailedStepKeepsTheOldFileAndLeavesNoTemporaryFile) {
    testing::TempDir dir;
    const std::string path = dir.path() + "/jieguo.a";
    ASSERT_FALSE(profile::writeFileAtomically(path, "old"));
    for (const io::WriteStep step :
         {io::WriteStep::Open, io::WriteStep::Write, io::WriteStep::Sync, io::WriteStep::Rename}) {
        // The hook fails only the chosen step with ENOSPC and lets the other steps run (0). That
        // ENOSPC must come back as no_space_on_device.
        io::setWriteStepHook(
            [step](io::WriteStep at, const std::string&) { return at == step ? ENOSPC : 0; });
        EXPECT_EQ(profile::writeFileAtomically(path, "new"), std::errc::no_space_on_device);
        // An empty hook removes the fault before the checks and before the final write, which must
        // then succeed.
        io::setWriteStepHook({});
        EXPECT_EQ(read(path), "old");
        // Exactly one entry, the old file: a temporary file left by the failed step would make
        // two.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
    ASSERT_FALSE(profile::writeFileAtomically(path, "new"));
    EXPECT_EQ(read(path), "new");
}

TEST(WindowsFiles, AReadOnlyFileIsToldAndKept) {
    testing::TempDir dir;
    const std::string path = dir.path() + "/config.a";
    ASSERT_FALSE(profile::writeFileAtomically(path, "old"));
    // Setting the read-only attribute is how Windows marks the file unwritable. It is reset to
    // normal before the old content is read back.
    SetFileAttributesW(pathOf(path).wstring().c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(profile::writeFileAtomically(path, "new"), std::errc::permission_denied);
    SetFileAttributesW(pathOf(path).wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(read(path), "old");
}

TEST(WindowsFiles, LeftoverTemporaryFilesOfEndedWritersAreRemoved) {
    testing::TempDir dir;
    const std::string ended = dir.path() + "/.config.a.tmp999999-0";
    const std::string other = dir.path() + "/.other.a.tmp999999-0";
    testing::writeFile(ended, "half");
    testing::writeFile(other, "half");
    // Only leftovers named after "config.a" are taken: the count is 1, and the other file's
    // temporary copy stays.
    EXPECT_EQ(profile::removeLeftoverTemporaryFiles(dir.path(), "config.a"), 1);
    EXPECT_FALSE(std::filesystem::exists(ended));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(WindowsFiles, OneProgramPerDataFolder) {
    testing::TempDir dir;
    const std::string folder = dir.path() + "/数据";
    std::filesystem::create_directory(pathOf(folder));
    {
        io::FolderLock first(folder);
        EXPECT_EQ(first.state(), io::FolderLock::State::Held);
        // With a trailing slash the path still names the same folder, so it must not get a second
        // lock.
        io::FolderLock second(folder + "/");
        EXPECT_EQ(second.state(), io::FolderLock::State::HeldElsewhere);
        EXPECT_TRUE(std::filesystem::exists(pathOf(folder + "/.rotafor.lock")));
    }
    io::FolderLock again(folder);
    EXPECT_EQ(again.state(), io::FolderLock::State::Held);
    io::FolderLock missing(dir.path() + "/没有这个文件夹");
    EXPECT_EQ(missing.state(), io::FolderLock::State::Unavailable);
}

// Windows takes a path beyond MAX_PATH only in its long form ("\\?\"), which must be full
// and plain: relative paths (--data-dir), "." and ".." and shared folders are made so.
TEST(WindowsFiles, LongPathsTakeTheLongForm) {
    std::string deep;
    // Each segment is 1 + 11 × 3 = 34 UTF-8 bytes, so the loop stops at 27 segments (918 bytes).
    // That is 27 × 12 = 324 UTF-16 units, beyond MAX_PATH on its own.
    while (deep.size() < 3 * 300) {
        deep += "/年会抽奖活动资料文件夹";
    }
    wchar_t here[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, here), 0u);
    // substr(1) drops the leading slash, and the slashes become backslashes, so this is the tail
    // every long case ends with.
    std::wstring deepWide = pathOf(deep.substr(1)).wstring();
    std::replace(deepWide.begin(), deepWide.end(), L'/', L'\\');
    struct Case {
        std::string path;
        std::wstring expected;
    };
    // The short path keeps its plain form, with backslashes only. "C:/x/.." collapses to "C:". The
    // relative path gets the current directory and loses "./". "//server/share" becomes the UNC
    // long form. A path already in long form stays as it is.
    const Case cases[] = {
        {"C:/活动/config.a", L"C:\\活动\\config.a"},
        {"C:/x/../活动" + deep, L"\\\\?\\C:\\活动\\" + deepWide},
        {"活动/./" + deep.substr(1), std::wstring(L"\\\\?\\") + here + L"\\活动\\" + deepWide},
        {"//server/share" + deep, L"\\\\?\\UNC\\server\\share\\" + deepWide},
        {"\\\\?\\C:\\活动" + deep, L"\\\\?\\C:\\活动\\" + deepWide},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(io::windows::widePath(c.path) == c.expected) << c.path;
    }
}

// The picture cache's folder: files replaced whole, listed, read within a limit, removed; a
// file in its place is refused; the open folder cannot be
// renamed away under the program.
TEST(WindowsFiles, TheProgramsOwnFolder) {
    testing::TempDir dir;
    const std::string path = dir.path() + "/缓存/图片";
    // Passing true opens the folder though neither 缓存 nor 图片 exists yet; at the end, false on a
    // missing folder fails.
    io::OwnFolder folder = io::OwnFolder::open(path, true);
    ASSERT_TRUE(folder.isOpen());
    for (const char* content : {"old", "new picture"}) {
        auto file = folder.create("奖品.cache");
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write(content));
        ASSERT_TRUE(file->commit());
    }
    { auto dropped = folder.create("dropped.cache"); }
    const auto files = folder.files();
    ASSERT_EQ(files.size(), 1u);  // neither the dropped nor a temporary file is left
    EXPECT_EQ(files[0].name, "奖品.cache");
    // 11 is the length of "new picture", so the second commit replaced the first.
    EXPECT_EQ(files[0].size, 11u);
    EXPECT_GT(files[0].usedNs, 0);

    // The file's 11 bytes exceed the limit of 4, so the open is refused with a negative result.
    EXPECT_LT(folder.openFile("奖品.cache", 4), 0);  // over the limit
    const int fd = folder.openFile("奖品.cache", 64);
    ASSERT_GE(fd, 0);
    io::OwnFolder::markUsed(fd);
    std::string bytes;
    // Starting at byte 4 skips "new ", which leaves the 7 bytes "picture".
    EXPECT_FALSE(io::system::readAt(fd, 4, 64, bytes));
    EXPECT_EQ(bytes, "picture");
    io::system::closeFile(fd);
    EXPECT_LT(folder.openFile("NUL", 64), 0);
    EXPECT_LT(folder.openFile("missing", 64), 0);

    // The rename must fail because the folder is held open by `folder`.
    EXPECT_FALSE(
        MoveFileW(pathOf(path).wstring().c_str(), pathOf(dir.path() + "/moved").wstring().c_str()));
    folder.remove("奖品.cache");
    EXPECT_TRUE(folder.files().empty());

    // With false a missing folder is not created, and a plain file in the folder's place is
    // refused too.
    EXPECT_FALSE(io::OwnFolder::open(dir.path() + "/没有", false).isOpen());
    testing::writeFile(dir.path() + "/a file", "");
    EXPECT_FALSE(io::OwnFolder::open(dir.path() + "/a file", false).isOpen());
}

}  // namespace
}  // namespace rotafor
