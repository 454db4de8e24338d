#include "framework/io/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <sys/file.h>

namespace rotafor::io {

FolderLock::FolderLock(const std::string& directory) {
    const std::string path = directory + "/" + kFolderLockFileName;
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    if (fd_ < 0) {
        fd_ = ::open(path.c_str(), O_RDONLY | kFlags);  // a lock file made by another user
    }
    if (fd_ < 0) {
        return;
    }
    int result = 0;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        state_ = State::Held;
        return;
    }
    state_ = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace rotafor::io
