/*
 * Carries out the system layer on POSIX through thin calls to open, stat, fsync, pread and the
 * like. Each failure becomes a generic-category error code taken from errno. Two local helpers
 * build a Status or an Identity from one stat record, so the descriptor and path forms of each
 * query agree. No state is kept between calls. The descriptors that syncFolder() and
 * folderEntries() open for a moment are closed before they return.
 */
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <unistd.h>

#include <sys/stat.h>

#include "framework/io/system_calls.h"

namespace rotafor::io::system {
namespace {

// Must be called straight after the failing call, before anything else can change errno.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

Status statusFrom(const struct stat& info) {
    Status status;
    // Anything that is neither a regular file nor a folder, such as a FIFO, socket or device, is
    // Other.
    status.kind = S_ISREG(info.st_mode)   ? Kind::Regular
                  : S_ISDIR(info.st_mode) ? Kind::Directory
                                          : Kind::Other;
    // A negative size is taken as 0, so the unsigned field never wraps.
    status.size = info.st_size < 0 ? 0 : static_cast<std::uint64_t>(info.st_size);
    // Keeps the permission bits and the set-user, set-group and sticky bits but drops the
    // file-type bits, so keepMode() can hand them back unchanged.
    status.mode = info.st_mode & 07777;
    return status;
}

}  // namespace

int openFile(const std::string& path, int flags, unsigned mode, std::error_code& error) {
    const int fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    error = fd < 0 ? lastError() : std::error_code();
    return fd;
}

std::error_code syncFile(int fd) {
    return ::fsync(fd) == 0 ? std::error_code() : lastError();
}

std::error_code closeFile(int fd) {
    return ::close(fd) == 0 ? std::error_code() : lastError();
}

std::error_code renameFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

std::error_code syncFolder(const std::string& folder) {
    // O_DIRECTORY makes a path that is not a folder fail here. Syncing the folder's descriptor is
    // what makes a rename inside it last.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return lastError();
    }
    const std::error_code error = ::fsync(fd) == 0 ? std::error_code() : lastError();
    ::close(fd);
    return error;
}

std::error_code removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? std::error_code() : lastError();
}

std::error_code statusOf(int fd, Status& status) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return lastError();
    }
    status = statusFrom(info);
    return {};
}

std::error_code statusOf(const std::string& path, Status& status) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        status = Status{};
        // A missing entry, or a regular file standing where a folder is expected (ENOTDIR), counts
        // as missing: the status is Kind::Missing and no error is returned.
        return errno == ENOENT || errno == ENOTDIR ? std::error_code() : lastError();
    }
    status = statusFrom(info);
    return {};
}

int openForReading(const std::string& path, std::error_code& error) {
    // O_NONBLOCK keeps a FIFO with no writer from blocking the open. O_NOCTTY keeps a terminal
    // from becoming the process's controlling one.
    return openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0, error);
}

std::error_code checkWritable(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0 ? std::error_code() : lastError();
}

std::error_code keepMode(int fd, unsigned mode) {
    return ::fchmod(fd, static_cast<mode_t>(mode)) == 0 ? std::error_code() : lastError();
}

std::error_code readAt(int fd, std::uint64_t offset, std::size_t length, std::string& bytes) {
    bytes.resize(length);
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so the loop goes on from where it stopped. With a
    // length of 10 and a first read of 4, the next read asks for 6 bytes from offset + 4.
    while (done < length) {
        const ssize_t n =
            ::pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        // A read cut short by a signal is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            bytes.clear();
            return lastError();
        }
        // Zero bytes means the end of the file, so the result is then shorter than asked.
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Shrinks the buffer to the bytes actually read.
    bytes.resize(done);
    return {};
}

namespace {

Identity identityFrom(const struct stat& info) {
    // Seconds and nanoseconds are joined into one count of nanoseconds: 2 seconds and 5
    // nanoseconds give 2000000005.
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec,
            std::int64_t{info.st_ctim.tv_sec} * 1'000'000'000 + info.st_ctim.tv_nsec};
}

}  // namespace

std::error_code identityOf(int fd, Identity& identity) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return lastError();
    }
    identity = identityFrom(info);
    return {};
}

std::error_code identityOf(const std::string& path, Identity& identity) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return lastError();
    }
    identity = identityFrom(info);
    return {};
}

bool entryExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link to nothing still counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

std::error_code makeFolders(const std::string& path) {
    std::error_code error;
    // A folder that already exists is no error.
    std::filesystem::create_directories(path, error);
    return error;
}

std::error_code checkFolderWritable(const std::string& folder) {
    return ::access(folder.c_str(), W_OK) == 0 ? std::error_code() : lastError();
}

std::string applicationDataFolder() {
    return {};
}

std::tm localTime(std::time_t seconds, int& utcOffsetMinutes) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // tm_gmtoff is in seconds east of UTC, so 3600 gives 60 minutes.
    utcOffsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
    return local;
}

long processId() {
    return static_cast<long>(::getpid());
}

bool isProcessRunning(long pid) {
    // Signal 0 only checks for the process. EPERM means the process exists but belongs to another
    // user, so it counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    // readdir gives null at the end of the folder.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

}  // namespace rotafor::io::system
