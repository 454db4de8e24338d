#pragma once

#include <string>
#include <system_error>

namespace rotafor::io {

// Keeps a second program away from a data folder: an exclusive lock on the folder itself and
// on the file ".rotafor.lock" in it (the one earlier versions lock). Either lock taken keeps
// the folder, so a lock file that cannot be opened (a read-only folder, a file of another
// user, a symbolic link) does not leave the folder open to a second program. The system drops
// the locks when the process ends in any way, so a crashed program never leaves it locked.
class FolderLock {
public:
    enum class State {
        Held,           // this process holds the folder
        HeldElsewhere,  // another process holds it
        Unavailable,    // neither lock could be taken: see reason()
    };

    explicit FolderLock(const std::string& directory);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    // Why the folder could not be locked (Unavailable only).
    std::error_code reason() const { return reason_; }

private:
#ifdef _WIN32
    void* folderMutex_ = nullptr;  // a named mutex for the folder's full path
    void* lockFile_ = nullptr;     // ".rotafor.lock", locked with LockFileEx
#else
    int folderFd_ = -1;
    int fileFd_ = -1;
#endif
    State state_ = State::Unavailable;
    std::error_code reason_;
};

inline constexpr const char* kFolderLockFileName = ".rotafor.lock";

}  // namespace rotafor::io
