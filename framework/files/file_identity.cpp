/*
 * Builds a file identity from stat: device, inode, size and modification and change times in
 * nanoseconds. Two identities compare equal only when all five fields match. The path form refuses
 * a missing or empty path and reports anything that is not a regular file before returning
 * nothing.
 */
#include "framework/files/file_identity.h"

#include <system_error>

#include "framework/files/files.h"
#include "framework/io/regular_file.h"

namespace rotafor::services {
namespace {

qint64 nanoseconds(const timespec& time) {
    // E.g. 2 s and 5 ns give 2000000005; 64 bits hold nanoseconds since the epoch.
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::optional<FileIdentity> FileIdentity::of(const QString& path) {
    struct stat status {};
    const QByteArray native = nativePath(toLocalPath(path));
    // The path is converted the same way readFile converts it, so the identity describes the same
    // bytes a read would open; stat follows symbolic links.
    if (path.isEmpty() || ::stat(native.constData(), &status) != 0) {
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        // A FIFO or device in a data file's place is never opened; the operator hears of it.
        io::reportIgnoredFile(native.toStdString(),
                              S_ISDIR(status.st_mode)
                                  ? std::make_error_code(std::errc::is_a_directory)
                                  : make_error_code(io::FileRefusal::NotRegularFile));
        return std::nullopt;
    }
    return of(status);
}

FileIdentity FileIdentity::of(const struct stat& status) {
    return FileIdentity{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
                        nanoseconds(status.st_ctim)};
}

}  // namespace rotafor::services
