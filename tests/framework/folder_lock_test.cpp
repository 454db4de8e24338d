// One program per data folder.
#include "framework/io/folder_lock.h"

#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "support/temp_dir.h"

namespace rotafor::io {
namespace {

using State = FolderLock::State;

// Runs `probe` in a child process and gives its exit status.
template <typename Probe>
int inChild(Probe probe) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(probe());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int stateInChild(const std::string& directory) {
    return inChild([&] { return static_cast<int>(FolderLock(directory).state()); });
}

TEST(FolderLockTest, SecondProcessFindsTheFolderHeldUntilTheFirstEnds) {
    testing::TempDir dir;
    {
        const FolderLock first(dir.path());
        ASSERT_EQ(first.state(), State::Held);
        EXPECT_EQ(stateInChild(dir.path()), static_cast<int>(State::HeldElsewhere));
    }
    EXPECT_EQ(stateInChild(dir.path()), static_cast<int>(State::Held));
}

TEST(FolderLockTest, LockOfAKilledProcessIsGone) {
    testing::TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const FolderLock lock(dir.path());
        char byte = lock.state() == State::Held ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    EXPECT_EQ(FolderLock(dir.path()).state(), State::HeldElsewhere);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(FolderLock(dir.path()).state(), State::Held);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(FolderLockTest, OtherFoldersAreFree) {
    testing::TempDir one;
    testing::TempDir two;
    const FolderLock first(one.path());
    EXPECT_EQ(FolderLock(two.path()).state(), State::Held);
}

TEST(FolderLockTest, FolderWithoutRoomForTheLockIsNotHeld) {
    const FolderLock lock("/nonexistent/rotafor");
    EXPECT_EQ(lock.state(), State::Unavailable);
    EXPECT_EQ(lock.reason(), std::errc::no_such_file_or_directory);
}

// A lock file that cannot be opened (here a symbolic link, which is never followed; for an
// ordinary user also one of mode 000 or of another user) still keeps a second program out.
TEST(FolderLockTest, ALockFileThatCannotBeOpenedStillKeepsTheFolder) {
    testing::TempDir dir;
    const std::string lockFile = dir.path() + "/" + kFolderLockFileName;
    ASSERT_EQ(::symlink("/nonexistent/elsewhere", lockFile.c_str()), 0);
    const FolderLock first(dir.path());
    ASSERT_EQ(first.state(), State::Held);
    EXPECT_EQ(stateInChild(dir.path()), static_cast<int>(State::HeldElsewhere));
}

// A folder this user may not write (a locked stick, another user's folder) is still held.
TEST(FolderLockTest, AReadOnlyFolderIsHeld) {
    testing::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    {
        const FolderLock first(dir.path());
        EXPECT_EQ(first.state(), State::Held);
        EXPECT_EQ(stateInChild(dir.path()), static_cast<int>(State::HeldElsewhere));
    }
    ::chmod(dir.path().c_str(), 0755);
}

}  // namespace
}  // namespace rotafor::io
