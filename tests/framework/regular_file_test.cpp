// Data files that are not ordinary files: read without blocking, bounded, never replaced.
#include "framework/io/regular_file.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/profile/profile_file.h"
#include "support/temp_dir.h"

namespace rotafor::io {
namespace {

using testing::TempDir;

// One call to the ignored-file listener, kept so a test can check which path was refused and with
// which error code.
struct Heard {
    std::string path;
    std::error_code reason;
};

// Installs a listener for refused files before each test and collects its calls in heard, so a
// test can assert that a refusal was reported exactly once, or that a missing or accepted file was
// not reported.
class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        setIgnoredFileListener([this](const std::string& path, std::error_code reason) {
            heard.push_back({path, reason});
        });
    }
    // The listener captures this, so it is cleared after each test; otherwise a later refusal
    // would write into a fixture that no longer exists.
    void TearDown() override { setIgnoredFileListener({}); }

    TempDir dir;
    std::vector<Heard> heard;
};

enum class Kind { LinkToDevZero, Directory, LargerThanLimit };

struct HostileCase {
    const char* name;
    Kind kind;
    std::error_code expected;
};

// Creates something at the path that a data read must refuse: a symbolic link to a device, a
// directory, or an ordinary file one byte past 4096.
void make(const std::string& path, Kind kind) {
    switch (kind) {
        case Kind::LinkToDevZero:
            ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
            break;
        case Kind::Directory:
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
            break;
        case Kind::LargerThanLimit:
            testing::writeFile(path, std::string(4097, 'x'));
            break;
    }
}

class HostileFileTest : public RegularFileTest,
                        public ::testing::WithParamInterface<HostileCase> {};

// The link resolves to /dev/zero, which never reaches an end, so a reader that followed it and
// read to the end would not return; the expected code is NotRegularFile.
TEST_P(HostileFileTest, IsRefusedWithoutWaitingAndTold) {
    const std::string path = dir.file("config.a");
    make(path, GetParam().kind);
    // Filled beforehand so the test shows that a refusal empties the output instead of leaving
    // earlier text in it.
    std::string content = "stale";
    EXPECT_EQ(readRegularFile(path, 4096, content), GetParam().expected);
    EXPECT_TRUE(content.empty());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].path, path);
    EXPECT_EQ(heard[0].reason, GetParam().expected);
}

TEST_P(HostileFileTest, SettingsReadGivesTheDefaultAndWriteLeavesTheFile) {
    const std::string path = dir.file("config.a");
    make(path, GetParam().kind);
    // lstat describes the link or directory itself, not what a link points at; a write that put a
    // new file at the path would give a different inode or mode.
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);

    // The refused file yields the given default, and writeItem still returns true while the checks
    // below require the path to stay as it was.
    EXPECT_EQ(profile::readItem(path, "zbt", "一", "7"), "7");
    EXPECT_TRUE(profile::writeItem(path, "zbt", "一", "3"));

    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the refused file was replaced";
    EXPECT_EQ(after.st_mode, before.st_mode);
}

// Codes made once from the refusal enum, so each comparison below matches both the value and the
// category of what the reader returns or the listener receives.
const std::error_code kTooLarge = FileRefusal::TooLarge;
const std::error_code kNotRegular = FileRefusal::NotRegularFile;

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFileTest,
    // A FIFO has its own test with a short time limit (fifo_open_test.cpp).
    ::testing::Values(HostileCase{"LinkToDevZero", Kind::LinkToDevZero, kNotRegular},
                      HostileCase{"Directory", Kind::Directory,
                                  std::make_error_code(std::errc::is_a_directory)}),
    [](const auto& row) { return std::string(row.param.name); });

// Exactly 4096 bytes against a limit of 4096 is read whole; success returns an empty error code,
// which tests false, and reports nothing.
TEST_F(RegularFileTest, ReadsARegularFileUpToTheLimit) {
    const std::string path = dir.file("jieguo.a");
    testing::writeFile(path, std::string(4096, 'y'));
    std::string content;
    EXPECT_FALSE(readRegularFile(path, 4096, content));
    EXPECT_EQ(content, std::string(4096, 'y'));
    EXPECT_TRUE(heard.empty());
}

TEST_F(RegularFileTest, ByteOverTheLimitIsRefused) {
    const std::string path = dir.file("jieguo.a");
    testing::writeFile(path, std::string(4097, 'y'));
    std::string content;
    EXPECT_EQ(readRegularFile(path, 4096, content), kTooLarge);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].reason, kTooLarge);
}

TEST_F(RegularFileTest, SettingsFileOverSixteenMebibytesIsRefused) {
    const std::string path = dir.file("config.a");
    // The section and item lead the content, so the item is present, yet the file is
    // kProfileFileLimit bytes plus that header, and the whole read falls back to the default;
    // afterwards the file keeps its size, so the write did not rewrite it.
    std::string huge = "[zbt]\n一=5\n" + std::string(kProfileFileLimit, 'x');
    testing::writeFile(path, huge);
    EXPECT_EQ(profile::readItem(path, "zbt", "一", "0"), "0");
    EXPECT_TRUE(profile::writeItem(path, "zbt", "二", "1"));
    EXPECT_EQ(testing::readFile(path).size(), huge.size());
}

TEST_F(RegularFileTest, MissingFileIsNotTold) {
    std::string content;
    // Both a missing file and a path under a missing directory count as missing, and neither
    // reaches the listener.
    EXPECT_TRUE(isMissingFile(readRegularFile(dir.file("none"), 10, content)));
    EXPECT_TRUE(isMissingFile(readRegularFile(dir.file("none/config.a"), 10, content)));
    EXPECT_TRUE(heard.empty());
}

TEST_F(RegularFileTest, UnreadableFileIsTold) {
    // Mode 0 does not stop a process with effective user 0, so the refusal could not happen there.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const std::string path = dir.file("config.a");
    testing::writeFile(path, "[zbt]\n");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    std::string content;
    EXPECT_EQ(readRegularFile(path, 10, content), std::errc::permission_denied);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(RegularFileTest, OpenGivesADescriptorForARegularFile) {
    std::error_code error;
    const std::string music = dir.file("real.mp3");
    testing::writeFile(music, "ID3");
    // On success the descriptor is at the start of the file; the four-byte read returns 3 because
    // the file holds only three bytes.
    const int fd = openRegularFile(music, kMediaFileLimit, error);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(error);
    char bytes[4] = {};
    EXPECT_EQ(::read(fd, bytes, sizeof bytes), 3);
    ::close(fd);
}

// A file of `size` bytes that takes no room on the disk.
void makeSparse(const std::string& path, std::size_t size) {
    // ftruncate extends the empty file to size without writing, so every byte reads as zero and
    // even the largest bounds cost no disk space.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

// A limit, a file size, and whether open or read must take the file; each row sits at a bound or
// one byte past it.
struct BoundCase {
    const char* name;
    std::size_t limit;
    std::size_t size;
    bool accepted;
};

class SizeBoundTest : public RegularFileTest, public ::testing::WithParamInterface<BoundCase> {};
class OpenSizeBoundTest : public SizeBoundTest {};
class ReadSizeBoundTest : public SizeBoundTest {};

// An accepted file comes back as an open descriptor whose fstat size equals the made size; a
// refused one gives -1, the TooLarge code and one listener call.
TEST_P(OpenSizeBoundTest, TakesAFileAtTheBoundAndRefusesOneByteMore) {
    const std::string path = dir.file("bjyy.mp3");
    makeSparse(path, GetParam().size);
    std::error_code error;
    const int fd = openRegularFile(path, GetParam().limit, error);
    if (GetParam().accepted) {
        ASSERT_GE(fd, 0) << error.message();
        EXPECT_FALSE(error);
        struct stat info {};
        EXPECT_EQ(::fstat(fd, &info), 0);
        EXPECT_EQ(static_cast<std::size_t>(info.st_size), GetParam().size);
        ::close(fd);
        EXPECT_TRUE(heard.empty());
    } else {
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(error, kTooLarge);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].reason, kTooLarge);
    }
}

// Refusal leaves content empty; acceptance reads every byte, so content.size() equals the file
// size.
TEST_P(ReadSizeBoundTest, TakesAFileAtTheBoundAndRefusesOneByteMore) {
    const std::string path = dir.file("config.a");
    makeSparse(path, GetParam().size);
    std::string content;
    const std::error_code error = readRegularFile(path, GetParam().limit, content);
    if (GetParam().accepted) {
        EXPECT_FALSE(error) << error.message();
        EXPECT_EQ(content.size(), GetParam().size);
    } else {
        EXPECT_EQ(error, kTooLarge);
        EXPECT_TRUE(content.empty());
    }
}

// A zero limit still takes an empty file and refuses a single byte.
const BoundCase kSmallBounds[] = {
    {"EmptyFileNoBytesAllowed", 0, 0, true},
    {"OneByteNoBytesAllowed", 0, 1, false},
    {"SmallAtBound", 4096, 4096, true},
    {"SmallOneOver", 4096, 4097, false},
    {"ProfileAtBound", kProfileFileLimit, kProfileFileLimit, true},
    {"ProfileOneOver", kProfileFileLimit, kProfileFileLimit + 1, false},
};
// Media files are opened and streamed, never read whole.
const BoundCase kMediaBounds[] = {
    {"MediaAtBound", kMediaFileLimit, kMediaFileLimit, true},
    {"MediaOneOver", kMediaFileLimit, kMediaFileLimit + 1, false},
};
const auto kBoundName = [](const auto& row) {
    return std::string(row.param.name);
};

INSTANTIATE_TEST_SUITE_P(Small, OpenSizeBoundTest, ::testing::ValuesIn(kSmallBounds), kBoundName);
INSTANTIATE_TEST_SUITE_P(Media, OpenSizeBoundTest, ::testing::ValuesIn(kMediaBounds), kBoundName);
INSTANTIATE_TEST_SUITE_P(Small, ReadSizeBoundTest, ::testing::ValuesIn(kSmallBounds), kBoundName);

}  // namespace
}  // namespace rotafor::io
