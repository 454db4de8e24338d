#include "draw/prize_picture_files.h"

#include <QFile>

#include <sys/stat.h>

#include "framework/services/files.h"

namespace rotafor {
namespace {

qint64 nanoseconds(const timespec& time) {
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::optional<FileIdentity> FileIdentity::of(const QString& path) {
    struct stat status {};
    if (path.isEmpty() ||
        ::stat(QFile::encodeName(services::toLocalPath(path)).constData(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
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
