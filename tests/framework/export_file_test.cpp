// An export replaces its target only with a whole, checked file: every fault of every step
// leaves the old file as it was and no temporary file behind, and a FIFO, a device or a folder
// is refused before anything is written.
#include "framework/io/export_file.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/io/regular_file.h"
#include "framework/io/system_calls.h"
#include "framework/io/write_steps.h"
#include "support/temp_dir.h"

namespace rotafor::io {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

const std::string kOld = "the old report\n";
const std::string kNew = "%PDF-1.4 a new report %%EOF\n";

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names = system::folderEntries(folder);
    std::sort(names.begin(), names.end());
    return names;
}

class ExportFileTest : public ::testing::Test {
protected:
    void TearDown() override { setWriteStepHook({}); }
    TempDir dir;
};

TEST_F(ExportFileTest, aWholeFileReplacesTheOld) {
    const std::string target = dir.file("报告.pdf");
    writeFile(target, kOld);
    ExportFile file(target);
    ASSERT_FALSE(file.open());
    EXPECT_EQ(entriesOf(dir.path()).size(), 2u);  // the old file and the temporary one
    ASSERT_FALSE(file.write(kNew));
    ASSERT_FALSE(file.commit("%%EOF", 16));
    EXPECT_EQ(readFile(target), kNew);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"报告.pdf"});
}

// A fault at any step: the old file stays, nothing else is left, and the step is named.
TEST_F(ExportFileTest, aFaultAtAnyStepLeavesTheOldFile) {
    struct Case {
        WriteStep step;
        int error;
        ExportStep failed;
    };
    const Case cases[] = {
        {WriteStep::Open, ENOSPC, ExportStep::Write},
        {WriteStep::Write, ENOSPC, ExportStep::Write},
        {WriteStep::Write, EIO, ExportStep::Write},
        {WriteStep::Sync, EIO, ExportStep::Sync},
        {WriteStep::Close, EIO, ExportStep::Sync},
        {WriteStep::Rename, EXDEV, ExportStep::Replace},
    };
    const std::string target = dir.file("记录.xlsx");
    for (const Case& c : cases) {
        writeFile(target, kOld);
        setWriteStepHook(
            [&c](WriteStep step, const std::string&) { return step == c.step ? c.error : 0; });
        std::error_code error;
        ExportStep failed = ExportStep::None;
        {
            ExportFile file(target);
            error = file.open();
            if (!error) {
                error = file.write(kNew);
            }
            if (!error) {
                error = file.commit("%%EOF", 16);
            }
            failed = file.failedStep();
        }
        setWriteStepHook({});
        EXPECT_EQ(error.value(), c.error) << static_cast<int>(c.step);
        EXPECT_EQ(failed, c.failed) << static_cast<int>(c.step);
        EXPECT_EQ(readFile(target), kOld) << static_cast<int>(c.step);
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"记录.xlsx"})
            << static_cast<int>(c.step);
    }
}

// A file cut short after it was written, or one without its end, is never put in place.
TEST_F(ExportFileTest, aCutFileIsNeverTakenForAWholeOne) {
    const std::string target = dir.file("报告.pdf");
    writeFile(target, kOld);
    {
        ExportFile file(target);
        ASSERT_FALSE(file.open());
        ASSERT_FALSE(file.write(kNew));
        ASSERT_EQ(::truncate(file.temporaryPath().c_str(), 10), 0);
        EXPECT_EQ(file.commit("%%EOF", 16), FileRefusal::Incomplete);
        EXPECT_EQ(file.failedStep(), ExportStep::Check);
    }
    {
        // Written by a library under its name: the end tells.
        ExportFile file(target);
        ASSERT_FALSE(file.open());
        file.handOver();
        writeFile(file.temporaryPath(), "%PDF-1.4 cut off before its en");
        EXPECT_EQ(file.commit("%%EOF", 16), FileRefusal::Incomplete);
    }
    EXPECT_EQ(readFile(target), kOld);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"报告.pdf"});
}

TEST_F(ExportFileTest, targetsThatAreNoFilesAreRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(dir.file("pipe.pdf").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file("folder.pdf").c_str(), 0755), 0);
    struct Case {
        std::string target;
        std::error_code error;
    };
    const Case cases[] = {
        {dir.file("pipe.pdf"), FileRefusal::NotRegularFile},
        {"/dev/null", FileRefusal::NotRegularFile},
        {dir.file("folder.pdf"), std::make_error_code(std::errc::is_a_directory)},
        {dir.file("missing/报告.pdf"), std::make_error_code(std::errc::no_such_file_or_directory)},
        {dir.file("pipe.pdf/报告.pdf"), std::make_error_code(std::errc::not_a_directory)},
    };
    for (const Case& c : cases) {
        ExportFile file(c.target);
        EXPECT_EQ(file.open(), c.error) << c.target;
        EXPECT_EQ(file.failedStep(), ExportStep::Target) << c.target;
        EXPECT_TRUE(file.temporaryPath().empty()) << c.target;
    }
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"folder.pdf", "pipe.pdf"}));
}

}  // namespace
}  // namespace rotafor::io
