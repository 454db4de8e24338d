/*
 * Implements OwnFolder on Windows by paths: each call builds m_path + "/" + name, while m_fd keeps
 * the folder's handle open through a C runtime descriptor. Handles from CreateFileW become
 * descriptors in descriptorOf(), which closes the handle itself when that fails, so callers only
 * ever close descriptors. create() and NewFile::commit() write under a random name made with
 * CREATE_NEW and rename it into place, as on POSIX.
 */
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <utility>
#include <windows.h>

#include "framework/io/own_folder.h"
#include "framework/io/regular_file.h"
#include "framework/io/system_calls.h"
#include "framework/io/windows_path.h"

// The program's own folder on Windows. The folder stays open without delete sharing, so it
// cannot be renamed or replaced while the program uses it; links (reparse points: symbolic
// links, junctions) are refused for the folder and for its files. Ownership is left to the
// folder's access list: the folder lives in the user's own profile.
namespace rotafor::io {
namespace {

using windows::widePath;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool isLink(HANDLE handle) {
    FILE_BASIC_INFO info{};
    // A handle whose attributes cannot be read is treated as a link and so refused.
    return !GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info) ||
           (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

int descriptorOf(HANDLE handle, int flags) {
    // On success the descriptor owns the handle, and closing it closes the handle; _O_BINARY keeps
    // the C runtime from translating line ends.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
    }
    return fd;
}

std::string temporaryName() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    char name[40];
    // The process id keeps names of programs sharing the folder apart; the random part tells this
    // process's own names apart.
    std::snprintf(name, sizeof name, "%.*s%lu-%016llx",
                  static_cast<int>(OwnFolder::kTemporaryPrefix.size()),
                  OwnFolder::kTemporaryPrefix.data(), GetCurrentProcessId(),
                  static_cast<unsigned long long>(random()));
    return name;
}

std::int64_t nanosecondsOf(const FILETIME& time) {
    // FILETIME counts 100-nanosecond ticks in two 32-bit halves; the fixed constant is subtracted
    // and the rest scaled by 100 to nanoseconds.
    const auto ticks =
        static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
    return (ticks - 116'444'736'000'000'000LL) * 100;
}

}  // namespace

OwnFolder OwnFolder::open(const std::string& path, bool create) {
    if (path.empty()) {
        return OwnFolder(-1, {});
    }
    if (create) {
        (void)system::makeFolders(path);
    }
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder, and FILE_FLAG_OPEN_REPARSE_POINT
    // opens a link itself, so its attribute is seen below instead of being followed.
    const HANDLE handle =
        CreateFileW(widePath(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return OwnFolder(-1, {});
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(handle);
        return OwnFolder(-1, {});
    }
    const int fd = descriptorOf(handle, _O_RDONLY);
    // When no descriptor can be made the path is dropped too, leaving an object that is not open.
    return OwnFolder(fd, fd >= 0 ? path : std::string());
}

OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            _close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

OwnFolder::~OwnFolder() {
    if (m_fd >= 0) {
        _close(m_fd);
    }
}

int OwnFolder::openFile(const std::string& name, std::size_t limit) const {
    // Reserved device names are refused, since opening one reaches a device rather than a file in
    // the folder.
    if (!isOpen() || windows::isDeviceName(name)) {
        return -1;
    }
    // Its times may be set (markUsed), as the owner of a file may on POSIX.
    const HANDLE handle =
        CreateFileW(widePath(m_path + "/" + name).c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES,
                    kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return -1;
    }
    if (isLink(handle)) {
        CloseHandle(handle);
        return -1;
    }
    const int fd = descriptorOf(handle, _O_RDONLY);
    system::Status status;
    // statusOf returns a non-empty error on failure; a failed status, a file that is not regular
    // or one over `limit` closes the descriptor and yields -1.
    if (fd >= 0 && (system::statusOf(fd, status) || status.kind != system::Kind::Regular ||
                    status.size > limit)) {
        _close(fd);
        return -1;
    }
    return fd;
}

void OwnFolder::markUsed(int fd) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // Only the last write time is set; the null pointers leave creation and access times as they
    // are, and a failure is ignored.
    SetFileTime(handleOf(fd), nullptr, nullptr, &now);
}

std::vector<OwnFolder::File> OwnFolder::files() const {
    std::vector<File> found;
    if (!isOpen()) {
        return found;
    }
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((widePath(m_path) + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return found;
    }
    do {
        // Directories, "." and ".." among them, links and devices are left out; the size is joined
        // from two 32-bit halves.
        const DWORD notRegular =
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
        if (!(entry.dwFileAttributes & notRegular)) {
            found.push_back({windows::utf8Of(entry.cFileName),
                             (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow,
                             nanosecondsOf(entry.ftLastWriteTime)});
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

void OwnFolder::remove(const std::string& name) const {
    if (isOpen()) {
        (void)system::removeFile(m_path + "/" + name);
    }
}

std::optional<OwnFolder::NewFile> OwnFolder::create(const std::string& name) const {
    for (int attempt = 0; attempt < 8 && isOpen(); ++attempt) {
        std::string temporary = temporaryName();
        const HANDLE handle = CreateFileW(widePath(m_path + "/" + temporary).c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            // A descriptor that cannot be made has already closed the handle; the empty file is
            // removed and no other name is tried.
            const int fd = descriptorOf(handle, 0);
            if (fd < 0) {
                (void)system::removeFile(m_path + "/" + temporary);
                break;
            }
            return NewFile(m_fd, m_path, fd, std::move(temporary), name);
        }
        // CREATE_NEW fails on an existing name; only that case tries another random name.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    return std::nullopt;
}

OwnFolder::NewFile::~NewFile() {
    if (m_fd >= 0) {
        _close(m_fd);
        (void)system::removeFile(m_folderPath + "/" + m_temporary);
    }
}

bool OwnFolder::NewFile::commit() {
    if (m_fd < 0 || m_failed) {
        return false;
    }
    const std::string temporary = m_folderPath + "/" + m_temporary;
    // The descriptor is cleared before the rename so the destructor will not remove the renamed
    // file; renameFile returns a non-empty error on failure, and then the temporary is removed
    // here.
    const bool closed = _close(std::exchange(m_fd, -1)) == 0;
    if (!closed || system::renameFile(temporary, m_folderPath + "/" + m_name)) {
        (void)system::removeFile(temporary);
        return false;
    }
    return true;
}

}  // namespace rotafor::io
