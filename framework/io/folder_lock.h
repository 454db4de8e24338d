#pragma once

#include <string>

namespace rotafor::io {

// Keeps a second program away from a data folder: an exclusive lock on the file
// ".rotafor.lock" in it. The system drops the lock when the process ends in any way, so a
// crashed program never leaves the folder locked.
class FolderLock {
public:
    enum class State {
        Held,           // this process holds the folder
        HeldElsewhere,  // another process holds it
        Unavailable,    // no lock file could be made (a read-only folder): nobody holds it
    };

    explicit FolderLock(const std::string& directory);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

inline constexpr const char* kFolderLockFileName = ".rotafor.lock";

}  // namespace rotafor::io
