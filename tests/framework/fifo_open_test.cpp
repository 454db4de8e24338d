// A FIFO in the place of a data file is refused at once, with or without a program at its
// other end; each test has a short time limit of its own, so an open that blocks fails in
// seconds instead of hanging the run.
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/io/regular_file.h"
#include "framework/profile/profile_file.h"
#include "support/temp_dir.h"

namespace rotafor::io {
namespace {

using testing::TempDir;

const std::error_code kNotRegular = FileRefusal::NotRegularFile;

enum class OtherEnd {
    Nobody,        // an open that waits for a writer would wait for ever
    SilentWriter,  // a read that waits for data would wait for ever
};

class FifoOpenTest : public ::testing::TestWithParam<OtherEnd> {
protected:
    void SetUp() override {
        setIgnoredFileListener([this](const std::string& path, std::error_code reason) {
            heard.push_back({path, reason});
        });
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        if (GetParam() == OtherEnd::SilentWriter) {
            // Read and write: opening the writing end does not wait for a reader.
            writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(writer, 0);
        }
        ASSERT_EQ(::lstat(fifo.c_str(), &before), 0);
    }
    void TearDown() override {
        setIgnoredFileListener({});
        if (writer >= 0) {
            ::close(writer);
        }
    }
    void expectToldOnce() {
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].first, fifo);
        EXPECT_EQ(heard[0].second, kNotRegular);
    }
    void expectStillTheFifo() {
        struct stat after {};
        ASSERT_EQ(::lstat(fifo.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the FIFO was replaced";
        EXPECT_TRUE(S_ISFIFO(after.st_mode));
    }

    TempDir dir;
    const std::string fifo = dir.file("config.a");
    int writer = -1;
    struct stat before {};
    std::vector<std::pair<std::string, std::error_code>> heard;
};

TEST_P(FifoOpenTest, ReadIsRefusedAndTold) {
    std::string content = "stale";
    EXPECT_EQ(readRegularFile(fifo, kProfileFileLimit, content), kNotRegular);
    EXPECT_TRUE(content.empty());
    expectToldOnce();
    expectStillTheFifo();
}

TEST_P(FifoOpenTest, OpenGivesNoDescriptorAndTells) {
    std::error_code error;
    EXPECT_EQ(openRegularFile(fifo, kMediaFileLimit, error), -1);
    EXPECT_EQ(error, kNotRegular);
    expectToldOnce();
    expectStillTheFifo();
}

TEST_P(FifoOpenTest, SettingsReadGivesTheDefaultAndWriteLeavesTheFifo) {
    EXPECT_EQ(profile::readItem(fifo, "zbt", "一", "7"), "7");
    EXPECT_TRUE(profile::writeItem(fifo, "zbt", "一", "3"));
    expectStillTheFifo();
}

INSTANTIATE_TEST_SUITE_P(Cases, FifoOpenTest,
                         ::testing::Values(OtherEnd::Nobody, OtherEnd::SilentWriter),
                         [](const auto& row) {
                             return std::string(row.param == OtherEnd::Nobody ? "NoWriter"
                                                                              : "SilentWriter");
                         });

}  // namespace
}  // namespace rotafor::io
