#include "draw/prize_picture_files.h"

#include <sys/stat.h>

#include "framework/io/regular_file.h"
#include "framework/services/files.h"

namespace rotafor {
namespace {

qint64 nanoseconds(const timespec& time) {
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::optional<FileIdentity> FileIdentity::of(const QString& path) {
    struct stat status {};
    const QByteArray native = services::nativePath(services::toLocalPath(path));
    if (path.isEmpty() || ::stat(native.constData(), &status) != 0) {
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        // A FIFO or device in a picture's place is never opened; the operator hears of it.
        io::reportIgnoredFile(native.toStdString(),
                              S_ISDIR(status.st_mode)
                                  ? std::make_error_code(std::errc::is_a_directory)
                                  : make_error_code(io::FileRefusal::NotRegularFile));
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
                        nanoseconds(status.st_ctim)};
}

QByteArray PictureFiles::read(const QString& path) {
    const std::optional<FileIdentity> identity = FileIdentity::of(path);
    if (!identity) {
        m_files.remove(path);
        return {};
    }
    const auto known = m_files.constFind(path);
    if (known != m_files.constEnd() && known->identity == *identity) {
        return known->bytes;
    }
    ++m_readCount;
    QByteArray bytes = services::readFile(path);
    // A file that changed while it was read is read again at the next request.
    if (FileIdentity::of(path) == identity) {
        m_files.insert(path, Entry{*identity, bytes});
    } else {
        m_files.remove(path);
    }
    return bytes;
}

PictureFiles& PictureFiles::prizes() {
    static PictureFiles files;
    return files;
}

}  // namespace rotafor
