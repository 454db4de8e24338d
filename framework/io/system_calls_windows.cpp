#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "framework/io/regular_file.h"
#include "framework/io/system_calls.h"
#include "framework/io/windows_path.h"

namespace rotafor::io::system {
namespace {

using windows::lastError;
using windows::widePath;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// A C library descriptor owning `handle` (closed on failure).
int descriptorOf(HANDLE handle, int flags, std::error_code& error) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        error = std::make_error_code(std::errc::too_many_files_open);
        CloseHandle(handle);
    }
    return fd;
}

}  // namespace

int openFile(const std::string& path, int flags, unsigned, std::error_code& error) {
    if (windows::isDeviceName(path)) {
        error = FileRefusal::NotRegularFile;
        return -1;
    }
    const int access = flags & (O_RDONLY | O_WRONLY | O_RDWR);
    DWORD rights = access == O_RDONLY   ? GENERIC_READ
                   : access == O_WRONLY ? GENERIC_WRITE
                                        : GENERIC_READ | GENERIC_WRITE;
    if (flags & O_APPEND) {
        // Appending only: every write lands at the end, as with O_APPEND.
        rights = (rights & GENERIC_READ) | FILE_APPEND_DATA | SYNCHRONIZE | FILE_READ_ATTRIBUTES;
    }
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
    const HANDLE handle = CreateFileW(widePath(path).c_str(), rights, kShareAll, nullptr,
                                      disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastError();
        return -1;
    }
    error = {};
    return descriptorOf(handle, (access == O_RDONLY ? _O_RDONLY : 0) | (flags & O_APPEND), error);
}

std::error_code syncFile(int fd) {
    return FlushFileBuffers(handleOf(fd)) ? std::error_code() : lastError();
}

std::error_code closeFile(int fd) {
    return _close(fd) == 0 ? std::error_code() : std::error_code(errno, std::generic_category());
}

std::error_code renameFile(const std::string& from, const std::string& to) {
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
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        status.kind = Kind::Other;  // a console, NUL, a serial port, a pipe
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        return lastError();
    }
    const bool folder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    status.kind = folder ? Kind::Directory : Kind::Regular;
    status.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return {};
}

std::error_code statusOf(const std::string& path, Status& status) {
    status = Status{};
    if (windows::isDeviceName(path)) {
        status.kind = Kind::Other;
        return {};
    }
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &info)) {
        return {};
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
    return descriptorOf(handle, _O_RDONLY, error);
}

std::error_code checkWritable(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return lastError();
    }
    return attributes & FILE_ATTRIBUTE_READONLY ? std::make_error_code(std::errc::permission_denied)
                                                : std::error_code();
}

// Windows files carry no POSIX permission bits; the replacement gets the folder's defaults.
std::error_code keepMode(int, unsigned) {
    return {};
}

long processId() {
    return static_cast<long>(GetCurrentProcessId());
}

bool isProcessRunning(long pid) {
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        return GetLastError() == ERROR_ACCESS_DENIED;  // another user's running process
    }
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry{};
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
