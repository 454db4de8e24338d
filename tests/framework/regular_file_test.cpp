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

struct Heard {
    std::string path;
    std::error_code reason;
};

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        setIgnoredFileListener([this](const std::string& path, std::error_code reason) {
            heard.push_back({path, reason});
        });
    }
    void TearDown() override { setIgnoredFileListener({}); }

    TempDir dir;
    std::vector<Heard> heard;
};

enum class Kind { Fifo, LinkToDevZero, Directory, LargerThanLimit };

struct HostileCase {
    const char* name;
    Kind kind;
    std::error_code expected;
};

void make(const std::string& path, Kind kind) {
    switch (kind) {
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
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

TEST_P(HostileFileTest, IsRefusedWithoutWaitingAndTold) {
    const std::string path = dir.file("config.a");
    make(path, GetParam().kind);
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
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);

    EXPECT_EQ(profile::readItem(path, "zbt", "一", "7"), "7");
    EXPECT_TRUE(profile::writeItem(path, "zbt", "一", "3"));

    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the refused file was replaced";
    EXPECT_EQ(after.st_mode, before.st_mode);
}

const std::error_code kTooLarge = FileRefusal::TooLarge;
const std::error_code kNotRegular = FileRefusal::NotRegularFile;

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFileTest,
    ::testing::Values(HostileCase{"Fifo", Kind::Fifo, kNotRegular},
                      HostileCase{"LinkToDevZero", Kind::LinkToDevZero, kNotRegular},
                      HostileCase{"Directory", Kind::Directory,
                                  std::make_error_code(std::errc::is_a_directory)}),
    [](const auto& row) { return std::string(row.param.name); });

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
    std::string huge = "[zbt]\n一=5\n" + std::string(kProfileFileLimit, 'x');
    testing::writeFile(path, huge);
    EXPECT_EQ(profile::readItem(path, "zbt", "一", "0"), "0");
    EXPECT_TRUE(profile::writeItem(path, "zbt", "二", "1"));
    EXPECT_EQ(testing::readFile(path).size(), huge.size());
}

TEST_F(RegularFileTest, MissingFileIsNotTold) {
    std::string content;
    EXPECT_TRUE(isMissingFile(readRegularFile(dir.file("none"), 10, content)));
    EXPECT_TRUE(isMissingFile(readRegularFile(dir.file("none/config.a"), 10, content)));
    EXPECT_TRUE(heard.empty());
}

TEST_F(RegularFileTest, UnreadableFileIsTold) {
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

TEST_F(RegularFileTest, OpenGivesADescriptorOnlyForARegularFile) {
    const std::string fifo = dir.file("bjyy.mp3");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::error_code error;
    EXPECT_EQ(openRegularFile(fifo, kMediaFileLimit, error), -1);
    EXPECT_EQ(error, kNotRegular);

    const std::string music = dir.file("real.mp3");
    testing::writeFile(music, "ID3");
    const int fd = openRegularFile(music, kMediaFileLimit, error);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(error);
    char bytes[4] = {};
    EXPECT_EQ(::read(fd, bytes, sizeof bytes), 3);
    ::close(fd);
}

}  // namespace
}  // namespace rotafor::io
