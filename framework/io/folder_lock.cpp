/*
 * Takes the POSIX locks for FolderLock: the constructor opens the folder and then the lock file,
 * passes each descriptor through the same non-blocking flock helper and sets the state from the
 * two outcomes. A descriptor that is kept stays open until the destructor, because closing it
 * gives its lock up.
 */
#include "framework/io/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <sys/file.h>

namespace rotafor::io {
namespace {

enum class Outcome { Locked, HeldElsewhere, Failed };

// Takes the exclusive lock on `fd`; closes it unless locked.
Outcome lock(int& fd, std::error_code& error) {
    // A failed open arrives here as -1; the caller has already stored its errno in `error`, so it
    // is left as it is.
    if (fd < 0) {
        return Outcome::Failed;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        return Outcome::Locked;
    }
    const int number = errno;
    ::close(fd);
    fd = -1;
    // EWOULDBLOCK means another open description holds the lock; only other errors become the
    // reason.
    if (number == EWOULDBLOCK) {
        return Outcome::HeldElsewhere;
    }
    error = {number, std::generic_category()};
    return Outcome::Failed;
}

}  // namespace

FolderLock::FolderLock(const std::string& directory) {
    std::error_code folderError;
    folderFd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        folderError = {errno, std::generic_category()};
    }
    const Outcome folder = lock(folderFd_, folderError);

    const std::string path = directory + "/" + kFolderLockFileName;
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    std::error_code fileError;
    fileFd_ = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    if (fileFd_ < 0) {
        fileFd_ = ::open(path.c_str(), O_RDONLY | kFlags);  // a lock file made by another user
    }
    if (fileFd_ < 0) {
        fileError = {errno, std::generic_category()};
    }
    const Outcome file = lock(fileFd_, fileError);

    // Held elsewhere wins over held: when one lock is taken but the other is busy, both
    // descriptors are closed below and this process keeps neither.
    if (folder == Outcome::HeldElsewhere || file == Outcome::HeldElsewhere) {
        state_ = State::HeldElsewhere;
    } else if (folder == Outcome::Locked || file == Outcome::Locked) {
        state_ = State::Held;
        return;
    } else {
        state_ = State::Unavailable;
        // The folder's error is reported when it has one.
        reason_ = folderError ? folderError : fileError;
    }
    for (int* fd : {&folderFd_, &fileFd_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

FolderLock::~FolderLock() {
    for (const int fd : {folderFd_, fileFd_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

}  // namespace rotafor::io
