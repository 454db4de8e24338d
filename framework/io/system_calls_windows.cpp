/*
 * Carries out the same system layer on Windows through wide-character calls. Each path is
 * converted from UTF-8 by widePath(), and each failure is mapped to an errno-style code by
 * lastError(). Handles from CreateFileW are wrapped into C library descriptors, so callers hold
 * the same int on both platforms, and handleOf() gets the handle back for the Windows calls.
 * Reserved device names such as CON or NUL are refused, or reported as Other, before any call
 * opens them. Every open shares reading, writing and deleting with other programs.
 */
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which they need:
#include <knownfolders.h>
#include <shlobj.h>

#include "framework/io/regular_file.h"
#include "framework/io/system_calls.h"
#include "framework/io/windows_path.h"

namespace rotafor::io::system {
namespace {

using windows::lastError;
using windows::widePath;

// Lets other programs read, write, rename and delete the file while it is open here.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// A C library descriptor owning `handle` (closed on failure).
int descriptorOf(HANDLE handle, int flags, std::error_code& error) {
    // On success the descriptor owns the handle, and closing the descriptor closes the handle. On
    // failure the handle is closed here so that it does not leak.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        error = std::make_error_code(std::errc::too_many_files_open);
        CloseHandle(handle);
    }
    return fd;
}

// 100-nanosecond steps since 1601 as nanoseconds since 1970.
std::int64_t nanosecondsOf(std::int64_t ticks) {
    // The constant is the count of 100-nanosecond steps from 1601 to 1970. For example,
    // 116444736000000010 ticks give 1000 nanoseconds.
    return (ticks - 116'444'736'000'000'000LL) * 100;
}

std::int64_t ticksOf(const FILETIME& time) {
    // Joins the two 32-bit halves into one count.
    return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) |
                                     time.dwLowDateTime);
}

std::error_code identityOfHandle(HANDLE handle, Identity& identity) {
    // Only a disk file or folder has an identity; a pipe, console or character device is refused.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        return FileRefusal::NotRegularFile;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    // The change time is only in the extended basic information, so both queries are needed.
    if (!GetFileInformationByHandle(handle, &info) ||
        !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
        return lastError();
    }
    identity.device = info.dwVolumeSerialNumber;
    // The file index, given in two halves, stands in for the inode.
    identity.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    identity.size =
        static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
    identity.modifiedNs = nanosecondsOf(ticksOf(info.ftLastWriteTime));
    identity.changedNs = nanosecondsOf(basic.ChangeTime.QuadPart);
    return {};
}

}  // namespace

// The mode argument is ignored, since Windows has no permission bits to give a new file.
int openFile(const std::string& path, int flags, unsigned, std::error_code& error) {
    if (windows::isDeviceName(path)) {
        error = FileRefusal::NotRegularFile;
        return -1;
    }
    const int access = flags & (O_RDONLY | O_WRONLY | O_RDWR);
    // Any access that is neither read-only nor write-only is taken as reading and writing.
    DWORD rights = access == O_RDONLY   ? GENERIC_READ
                   : access == O_WRONLY ? GENERIC_WRITE
                                        : GENERIC_READ | GENERIC_WRITE;
    if (flags & O_APPEND) {
        // Appending only: every write lands at the end, as with O_APPEND.
        rights = (rights & GENERIC_READ) | FILE_APPEND_DATA | SYNCHRONIZE | FILE_READ_ATTRIBUTES;
    }
    // Maps the creation flags of open(2) to a disposition. O_CREAT|O_EXCL fails when the file
    // exists, O_CREAT|O_TRUNC empties or makes it, O_CREAT alone opens or makes it, and O_TRUNC
    // alone empties an existing file. O_WRONLY|O_CREAT|O_TRUNC thus gives GENERIC_WRITE with
    // CREATE_ALWAYS.
    DWORD disposition = OPEN_EXISTING;
    if ((flags & O_CREAT) && (flags & O_EXCL)) {
        disposition = CREATE_NEW;
    } else if ((flags & O_CREAT) && (flags & O_TRUNC)) {
        disposition = CREATE_ALWAYS;
    } else if (flags & O_CREAT) {
        disposition = OPEN_ALWAYS;
    } else if (flags & O_TRUNC) {
        disposition = TRUNCATE_EXISTING;
    }
    // Windows refuses to write a read-only file even to an administrator; Wine run by root
    // does not, so the attribute is checked here as well.
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    // A missing file gives invalid attributes and passes on to CreateFileW; a folder is also left
    // for CreateFileW to handle.
    if (access != O_RDONLY && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = std::make_error_code(std::errc::permission_denied);
        return -1;
    }
    const HANDLE handle = CreateFileW(widePath(path).c_str(), rights, kShareAll, nullptr,
                                      disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastError();
        return -1;
    }
    error = {};
    // The descriptor is marked read-only for a read-only open and keeps the append flag.
    return descriptorOf(handle, (access == O_RDONLY ? _O_RDONLY : 0) | (flags & O_APPEND), error);
}

std::error_code syncFile(int fd) {
    // Flushes the handle's buffers to the disk, the counterpart of fsync.
    return FlushFileBuffers(handleOf(fd)) ? std::error_code() : lastError();
}

std::error_code closeFile(int fd) {
    // _close also closes the wrapped handle.
    return _close(fd) == 0 ? std::error_code() : std::error_code(errno, std::generic_category());
}

std::error_code renameFile(const std::string& from, const std::string& to) {
    // Replaces an existing target. Write-through makes the call return only once the move is on
    // disk.
    return MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? std::error_code()
               : lastError();
}

// Windows has no sync of a folder's entries: the write-through move above waits for them.
std::error_code syncFolder(const std::string&) {
    return {};
}

std::error_code removeFile(const std::string& path) {
    return DeleteFileW(widePath(path).c_str()) ? std::error_code() : lastError();
}

std::error_code statusOf(int fd, Status& status) {
    const HANDLE handle = handleOf(fd);
    status = Status{};
    // Only disk files and folders are examined further; for anything else the size stays 0.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        status.kind = Kind::Other;  // a console, NUL, a serial port, a pipe
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        return lastError();
    }
    // A folder's handle comes from an open with backup semantics, such as the one openForReading()
    // makes.
    const bool folder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    status.kind = folder ? Kind::Directory : Kind::Regular;
    status.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return {};
}

std::error_code statusOf(const std::string& path, Status& status) {
    status = Status{};
    // A device name is answered without touching the system, so CON or NUL is never opened.
    if (windows::isDeviceName(path)) {
        status.kind = Kind::Other;
        return {};
    }
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &info)) {
        const std::error_code error = lastError();
        // A missing file, or a missing folder on the way, gives Kind::Missing and no error, as on
        // POSIX.
        return isMissingFile(error) ? std::error_code() : error;
    }
    status.kind =
        info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? Kind::Directory : Kind::Regular;
    status.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return {};
}

int openForReading(const std::string& path, std::error_code& error) {
    if (windows::isDeviceName(path)) {
        error = FileRefusal::NotRegularFile;
        return -1;
    }
    // Backup semantics open a folder, too, so that it is told as one.
    const HANDLE handle =
        CreateFileW(widePath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastError();
        return -1;
    }
    error = {};
    // Wraps the handle as a read-only descriptor for the caller to close.
    return descriptorOf(handle, _O_RDONLY, error);
}

std::error_code checkWritable(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return lastError();
    }
    // Only the read-only attribute is checked here, not the access list.
    return attributes & FILE_ATTRIBUTE_READONLY ? std::make_error_code(std::errc::permission_denied)
                                                : std::error_code();
}

// Windows files carry no POSIX permission bits; the replacement gets the folder's defaults.
std::error_code keepMode(int, unsigned) {
    return {};
}

std::error_code readAt(int fd, std::uint64_t offset, std::size_t length, std::string& bytes) {
    bytes.resize(length);
    std::size_t done = 0;
    while (done < length) {
        OVERLAPPED at{};
        // The 64-bit offset is split into the two 32-bit halves that OVERLAPPED takes, and
        // ReadFile then reads at that place.
        at.Offset = static_cast<DWORD>(offset + done);
        at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        // ReadFile takes a DWORD count, so each read is capped at 1 GiB and a longer request
        // loops.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(handleOf(fd), bytes.data() + done, chunk, &n, &at)) {
            // Reading at or past the end fails with ERROR_HANDLE_EOF, which ends the loop just
            // like a read of 0 bytes.
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            bytes.clear();
            return lastError();
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    bytes.resize(done);
    return {};
}

std::error_code identityOf(int fd, Identity& identity) {
    return identityOfHandle(handleOf(fd), identity);
}

std::error_code identityOf(const std::string& path, Identity& identity) {
    if (windows::isDeviceName(path)) {
        return FileRefusal::NotRegularFile;
    }
    // Attributes only: a file another program holds without sharing still tells who it is.
    const HANDLE handle = CreateFileW(widePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return lastError();
    }
    // Backup semantics in the open above let a folder be opened too, so a folder also gets an
    // identity here.
    const std::error_code error = identityOfHandle(handle, identity);
    // The handle is only needed for the query, so it is closed whatever the result.
    CloseHandle(handle);
    return error;
}

bool entryExists(const std::string& path) {
    // Any entry whose attributes can be read counts as existing.
    return GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::error_code makeFolders(const std::string& path) {
    std::error_code error;
    // Makes the folder up to each '/' or '\' after the first character. For "C:/a/b", the slash
    // after "C:" is skipped, "C:/a" is made, and then the full path is made.
    for (std::size_t slash = path.find_first_of("/\\", 1); slash != std::string::npos;
         slash = path.find_first_of("/\\", slash + 1)) {
        // The drive root is skipped. A folder that cannot be made here is left for the final call
        // to report.
        if (slash > 0 && path[slash - 1] != ':') {
            (void)CreateDirectoryW(widePath(path.substr(0, slash)).c_str(), nullptr);
        }
    }
    // A folder that already exists is no error.
    if (!CreateDirectoryW(widePath(path).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
        error = lastError();
    }
    return error;
}

// The folder's read-only attribute does not keep files out on Windows, and its rights are an
// access list: only making a file tells.
std::error_code checkFolderWritable(const std::string& folder) {
    const DWORD attributes = GetFileAttributesW(widePath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return lastError();
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    // The process id in the name keeps two running programs from using the same probe file.
    const std::string probe =
        folder + "/.rotafor-write-check-" + std::to_string(GetCurrentProcessId());
    // Delete-on-close removes the probe as soon as its handle is closed, so nothing is left in the
    // folder.
    const HANDLE handle =
        CreateFileW(widePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return lastError();
    }
    CloseHandle(handle);
    return {};
}

std::string applicationDataFolder() {
    PWSTR path = nullptr;
    std::string folder;
    // Backslashes are turned into '/' so the path joins like the POSIX ones.
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path))) {
        folder = windows::utf8Of(path);
        std::replace(folder.begin(), folder.end(), '\\', '/');
    }
    // The shell's string is freed whether or not the call succeeded; freeing a null pointer does
    // nothing.
    CoTaskMemFree(path);
    return folder;
}

std::tm localTime(std::time_t seconds, int& utcOffsetMinutes) {
    std::tm local{};
    localtime_s(&local, &seconds);
    std::tm copy = local;
    // _mkgmtime reads the local fields as if they were UTC, so the difference is the offset. Local
    // 14:00 at 12:00 UTC gives 7200 seconds more, which is 120 minutes.
    utcOffsetMinutes = static_cast<int>((_mkgmtime(&copy) - seconds) / 60);
    return local;
}

long processId() {
    return static_cast<long>(GetCurrentProcessId());
}

bool isProcessRunning(long pid) {
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        // Access denied means a process with that id exists but belongs to another user, so it
        // counts as running.
        return GetLastError() == ERROR_ACCESS_DENIED;  // another user's running process
    }
    DWORD code = 0;
    // A process that has ended reports an exit code other than STILL_ACTIVE.
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry{};
    // The "*" pattern lists every entry, and the first entry comes back together with the search
    // handle.
    const HANDLE search = FindFirstFileW((widePath(folder) + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(windows::utf8Of(name));
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

}  // namespace rotafor::io::system
