/*
 * Takes FolderLock's two Windows locks: the constructor first asks for the folder's named mutex,
 * then for a lock on the whole lock file, and turns the two outcomes into the state by the same
 * rules as on POSIX. Each handle that is kept is stored in the object and closed only by the
 * destructor, because closing it gives that lock up.
 */
#include <windows.h>

#include "framework/io/folder_lock.h"
#include "framework/io/windows_path.h"

// Windows cannot lock a folder itself: a mutex named after the folder's full path stands in
// for that lock, and ".rotafor.lock" is locked with LockFileEx. Windows releases both when
// the process ends in any way.
namespace rotafor::io {
namespace {

enum class Outcome { Locked, HeldElsewhere, Failed };

// The mutex's name: the folder's full path in upper case, backslashes made into slashes (a
// name may hold no backslash), so every spelling of one folder names one mutex.
std::wstring mutexName(const std::string& directory) {
    std::wstring path = windows::widePath(directory);
    // GetFullPathNameW resolves relative parts and returns the length without the terminator; when
    // it fails (0) or needs a larger buffer, the name is built from the path as given.
    wchar_t full[32768];
    const DWORD n = GetFullPathNameW(path.c_str(), 32768, full, nullptr);
    if (n > 0 && n < 32768) {
        path.assign(full, n);
    }
    // Trailing backslashes are dropped so that "c:\data\" and "c:\data" name one mutex, while a
    // size above 3 keeps the backslash of a drive root such as "C:\". Example: "c:\data\" becomes
    // "C:/DATA" and the name "Local\Rotafor C:/DATA".
    while (path.size() > 3 && path.back() == L'\\') {
        path.pop_back();
    }
    CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    for (wchar_t& c : path) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    return L"Local\\Rotafor " + path.substr(0, 30000);
}

Outcome lockFolder(const std::string& directory, void*& mutex, std::error_code& error) {
    const DWORD attributes = GetFileAttributesW(windows::widePath(directory).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = attributes == INVALID_FILE_ATTRIBUTES
                    ? windows::lastError()
                    : std::make_error_code(std::errc::not_a_directory);
        return Outcome::Failed;
    }
    // The mutex is never acquired: its existence is the lock. The process that creates it keeps
    // the handle, so the name lives until that process ends, and a later CreateMutexW opens the
    // existing one and reports ERROR_ALREADY_EXISTS.
    const HANDLE handle = CreateMutexW(nullptr, FALSE, mutexName(directory).c_str());
    if (handle == nullptr) {
        error = windows::lastError();
        return Outcome::Failed;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(handle);
        return Outcome::HeldElsewhere;
    }
    mutex = handle;
    return Outcome::Locked;
}

Outcome lockFile(const std::string& path, void*& file, std::error_code& error) {
    HANDLE handle = CreateFileW(windows::widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {  // a read-only folder: lock an existing file
        handle = CreateFileW(windows::widePath(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) {
        error = windows::lastError();
        return Outcome::Failed;
    }
    // A zeroed OVERLAPPED starts the range at offset 0; with both length words at MAXDWORD the
    // lock covers the whole file, bytes not yet written included.
    OVERLAPPED whole{};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &whole)) {
        const DWORD number = GetLastError();
        CloseHandle(handle);
        // With LOCKFILE_FAIL_IMMEDIATELY a busy range fails at once; both codes are taken to mean
        // another handle holds the lock.
        if (number == ERROR_LOCK_VIOLATION || number == ERROR_IO_PENDING) {
            return Outcome::HeldElsewhere;
        }
        error = windows::errorOf(number);
        return Outcome::Failed;
    }
    file = handle;
    return Outcome::Locked;
}

}  // namespace

FolderLock::FolderLock(const std::string& directory) {
    std::error_code folderError;
    const Outcome folder = lockFolder(directory, folderMutex_, folderError);
    std::error_code fileError;
    const Outcome file = lockFile(directory + "/" + kFolderLockFileName, lockFile_, fileError);

    if (folder == Outcome::HeldElsewhere || file == Outcome::HeldElsewhere) {
        state_ = State::HeldElsewhere;
    } else if (folder == Outcome::Locked || file == Outcome::Locked) {
        state_ = State::Held;
        return;
    } else {
        state_ = State::Unavailable;
        reason_ = folderError ? folderError : fileError;
    }
    for (void** handle : {&folderMutex_, &lockFile_}) {
        if (*handle != nullptr) {
            CloseHandle(*handle);
            *handle = nullptr;
        }
    }
}

FolderLock::~FolderLock() {
    for (void* handle : {folderMutex_, lockFile_}) {
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
}

}  // namespace rotafor::io
