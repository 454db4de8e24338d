/*
 * Reads files under a size limit with their kind checked after opening: openBounded() opens and
 * checks a path, readBounded() reads it, and the public functions add clearing of the output and
 * the report of refused files. Refusals that are not system errors carry their own error category,
 * so callers can tell a file too large or not regular from a failed call. A refused file that is
 * not missing goes to the listener set by setIgnoredFileListener(), which reportIgnoredFile()
 * calls outside its lock.
 */
#include "framework/io/regular_file.h"

#include <cerrno>
#include <mutex>
#include <unistd.h>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#endif

#include "framework/io/system_calls.h"

namespace rotafor::io {
namespace {

class FileRefusalCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "rotafor.file"; }
    std::string message(int value) const override {
        switch (static_cast<FileRefusal>(value)) {
            case FileRefusal::NotRegularFile:
                return "not a regular file";
            case FileRefusal::TooLarge:
                return "file too large";
            case FileRefusal::Incomplete:
                return "file incomplete";
        }
        // A value outside the enumeration gets a general message.
        return "file refused";
    }
};

// Function-local statics are built on first use, so the listener can be set before or during any
// other static start-up.
std::mutex& listenerMutex() {
    static std::mutex mutex;
    return mutex;
}

IgnoredFileListener& listener() {
    static IgnoredFileListener function;
    return function;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor to the caller and leaves nothing for the destructor to close.
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

std::error_code lastError() {
    return {errno, std::generic_category()};
}

// The checks every file read passes once it is open: no folder, FIFO, socket or device, and
// not larger than the limit.
std::error_code checkOpened(const FileDescriptor& fd, std::size_t limit, std::size_t& size) {
    // A negative descriptor means the open just failed, so errno still holds its reason; nothing
    // that could change errno may run between the open and this call.
    if (fd.get() < 0) {
        return lastError();
    }
    system::Status status;
    if (const auto statusError = system::statusOf(fd.get(), status)) {
        return statusError;
    }
    // A folder gets errc::is_a_directory rather than NotRegularFile, so callers see a system code
    // for it.
    if (status.kind == system::Kind::Directory) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (status.kind != system::Kind::Regular) {
        return FileRefusal::NotRegularFile;
    }
    if (status.size > limit) {
        return FileRefusal::TooLarge;
    }
    size = static_cast<std::size_t>(status.size);
    return {};
}

std::error_code openBounded(const std::string& path, std::size_t limit, FileDescriptor& fd,
                            std::size_t& size) {
    std::error_code error;
    fd.reset(system::openForReading(path, error));
    if (fd.get() < 0) {
        return error;
    }
    return checkOpened(fd, limit, size);
}

std::error_code readBounded(const std::string& path, std::size_t limit, std::string& content) {
    FileDescriptor fd(-1);
    std::size_t size = 0;
    if (const auto error = openBounded(path, limit, fd, size)) {
        return error;
    }
    content.reserve(size);
    // The file may grow while it is read: one byte more than the limit tells.
    char buffer[65536];
    for (;;) {
        const auto n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return lastError();
        }
        if (n == 0) {
            return {};
        }
        // Example: limit 100, a file of 100 bytes at open that has grown to 150: the first read
        // returns 150, 0 + 150 > 100, and TooLarge is returned with nothing appended.
        if (content.size() + static_cast<std::size_t>(n) > limit) {
            return FileRefusal::TooLarge;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

const std::error_category& fileRefusalCategory() {
    static const FileRefusalCategory category;
    return category;
}

// Found by the conversion that lets the code above return FileRefusal values as std::error_code.
std::error_code make_error_code(FileRefusal refusal) {
    return {static_cast<int>(refusal), fileRefusalCategory()};
}

bool isMissingFile(std::error_code error) {
    // not_a_directory counts as missing: a file stands where a folder of the path was expected.
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

std::error_code readRegularFile(const std::string& path, std::size_t limit, std::string& content) {
    content.clear();
    const std::error_code error = readBounded(path, limit, content);
    if (error) {
        content.clear();
        // The partial content is cleared and its memory given back, so a caller never holds part
        // of a refused file.
        content.shrink_to_fit();
        if (!isMissingFile(error)) {
            reportIgnoredFile(path, error);
        }
    }
    return error;
}

std::error_code readRegularFileUntold(const std::string& path, std::size_t limit,
                                      std::string& content) {
    content.clear();
    const std::error_code error = readBounded(path, limit, content);
    if (error) {
        content.clear();
        content.shrink_to_fit();
    }
    return error;
}

int openRegularFile(const std::string& path, std::size_t limit, std::error_code& error) {
    FileDescriptor fd(-1);
    std::size_t size = 0;
    error = openBounded(path, limit, fd, size);
    if (error) {
        if (!isMissingFile(error)) {
            reportIgnoredFile(path, error);
        }
        return -1;
    }
    return fd.release();
}

void setIgnoredFileListener(IgnoredFileListener function) {
    const std::lock_guard lock(listenerMutex());
    listener() = std::move(function);
}

void reportIgnoredFile(const std::string& path, std::error_code reason) {
    // The listener is copied under the lock and called after it is released, so a listener may
    // call setIgnoredFileListener itself without a deadlock, and a slow one holds no other thread
    // back.
    IgnoredFileListener function;
    {
        const std::lock_guard lock(listenerMutex());
        function = listener();
    }
    if (function) {
        function(path, reason);
    }
}

#ifndef _WIN32
int openOwnRegularFileAt(int folder, const std::string& name, std::size_t limit,
                         std::error_code& error) {
    // O_NONBLOCK keeps the open from waiting on a FIFO, which checkOpened then refuses; O_NOFOLLOW
    // refuses a link as `name`.
    FileDescriptor fd(
        ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    std::size_t size = 0;
    // ELOOP is how O_NOFOLLOW reports a symbolic link, refused as NotRegularFile; other open
    // errors reach checkOpened, which returns errno.
    if (fd.get() < 0 && errno == ELOOP) {
        error = FileRefusal::NotRegularFile;
        return -1;
    }
    error = checkOpened(fd, limit, size);
    return error ? -1 : fd.release();
}
#endif

}  // namespace rotafor::io
