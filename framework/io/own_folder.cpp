/*
 * Implements OwnFolder on POSIX around one descriptor of the folder: files are opened, listed,
 * removed and renamed relative to it with the *at calls, so names resolve in the folder that
 * open() checked. create() hands out a NewFile that writes under a random temporary name, and its
 * commit() renames it over the target.
 */
#include "framework/io/own_folder.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <utility>

#include <sys/stat.h>

#include "framework/io/regular_file.h"

namespace rotafor::io {
namespace {

bool isOwn(const struct stat& info) {
    return info.st_uid == ::geteuid();
}

// Makes the folders above `path` as usual, and `path` itself for the user alone.
void makeFolder(const std::string& path) {
    // The search starts at index 1 so a leading slash makes no empty name. For "/a/b/c" it makes
    // "/a" and "/a/b" with 0755 and "/a/b/c" with 0700; errors, existing folders included, are
    // ignored and left to the checks in open().
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
    ::mkdir(path.c_str(), 0700);
}

std::string temporaryName() {
    // One generator per thread, seeded once, needs no lock; the process id keeps names of two
    // programs in the folder apart.
    thread_local std::mt19937_64 random{std::random_device{}()};
    char name[40];
    std::snprintf(name, sizeof name, "%.*s%d-%016llx",
                  static_cast<int>(OwnFolder::kTemporaryPrefix.size()),
                  OwnFolder::kTemporaryPrefix.data(), static_cast<int>(::getpid()),
                  static_cast<unsigned long long>(random()));
    return name;
}

}  // namespace

OwnFolder OwnFolder::open(const std::string& path, bool create) {
    if (path.empty()) {
        return OwnFolder(-1, {});
    }
    if (create) {
        makeFolder(path);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    // O_NOFOLLOW refuses a link as the last component; fstat then refuses anything that is not a
    // folder owned by the effective user.
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || !isOwn(info))) {
        ::close(fd);
        return OwnFolder(-1, {});
    }
    return OwnFolder(fd, path);
}

OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

OwnFolder::~OwnFolder() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

int OwnFolder::openFile(const std::string& name, std::size_t limit) const {
    std::error_code error;
    const int fd = openOwnRegularFileAt(m_fd, name, limit, error);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !isOwn(info))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void OwnFolder::markUsed(int fd) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    ::futimens(fd, times);
}

std::vector<OwnFolder::File> OwnFolder::files() const {
    std::vector<File> found;
    // The listing gets its own descriptor: fdopendir takes ownership of it and closedir closes it,
    // leaving m_fd open.
    const int listing = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (folder == nullptr) {
        if (listing >= 0) {
            ::close(listing);
        }
        return found;
    }
    while (const dirent* entry = ::readdir(folder)) {
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW reports a link as a link, so S_ISREG leaves it out. Example: 2 s and
        // 5 ns give usedNs 2'000'000'005.
        if (::fstatat(m_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            found.push_back(
                {entry->d_name, static_cast<std::uint64_t>(info.st_size),
                 std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec});
        }
    }
    ::closedir(folder);
    return found;
}

void OwnFolder::remove(const std::string& name) const {
    ::unlinkat(m_fd, name.c_str(), 0);
}

std::optional<OwnFolder::NewFile> OwnFolder::create(const std::string& name) const {
    // O_EXCL with O_NOFOLLOW fails on any existing name, a link included; only EEXIST tries
    // another random name, 8 times at most.
    for (int attempt = 0; attempt < 8 && isOpen(); ++attempt) {
        std::string temporary = temporaryName();
        const int fd = ::openat(m_fd, temporary.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            return NewFile(m_fd, m_path, fd, std::move(temporary), name);
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return std::nullopt;
}

OwnFolder::NewFile::~NewFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlinkat(m_folder, m_temporary.c_str(), 0);
    }
}

bool OwnFolder::NewFile::commit() {
    if (m_fd < 0 || m_failed) {
        return false;
    }
    // m_fd is cleared before the rename so the destructor no longer removes the file; a failed
    // close or rename removes the temporary here.
    const bool closed = ::close(std::exchange(m_fd, -1)) == 0;
    if (!closed || ::renameat(m_folder, m_temporary.c_str(), m_folder, m_name.c_str()) != 0) {
        ::unlinkat(m_folder, m_temporary.c_str(), 0);
        return false;
    }
    return true;
}

}  // namespace rotafor::io
