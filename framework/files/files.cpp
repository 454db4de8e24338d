/*
 * Translates paths between Qt strings and the system's bytes, and does the program's file
 * operations with those bytes. A byte that does not start valid UTF-8 stands in a string as a lone
 * low surrogate from U+DC80 to U+DCFF, and nativePath turns it back, so a GBK name survives the
 * round trip. toLocalPath turns backslashes into slashes without touching the second byte of a GBK
 * character. Every data path is built under the run directory, which is the one set by
 * setRunDirectory or else the executable's folder. File operations take Qt strings and hand the
 * converted bytes to POSIX calls or to the io and profile helpers.
 */
#include "framework/files/files.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "framework/io/regular_file.h"
#include "framework/profile/atomic_write.h"
#include "framework/text/gbk.h"

namespace rotafor::services {
namespace {

std::optional<QString>& chosenRunDirectory() {
    static std::optional<QString> directory;
    return directory;
}

// Length of the UTF-8 sequence at the start of `bytes`, or 0 when none starts there.
int utf8SequenceLength(const unsigned char* bytes, qsizetype available) {
    // Called only with at least one byte available, so the lead byte can be read without a check.
    const unsigned char lead = bytes[0];
    if (lead < 0x80) {
        return 1;
    }
    int length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 needs a second byte from A0 and ED one up to 9F, which rules out overlong forms and
        // encoded surrogates; F0 from 90 and F4 up to 8F do the same for four bytes and cap the
        // code point at U+10FFFF. E.g. E4 B8 AD gives 3.
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // C0, C1, F5 to FF and stray continuation bytes start no sequence.
        return 0;
    }
    if (available < length || bytes[1] < secondLow || bytes[1] > secondHigh) {
        return 0;
    }
    for (int i = 2; i < length; ++i) {
        if (bytes[i] < 0x80 || bytes[i] > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Only bytes from 0x80 up are ever escaped, since every byte below 0x80 is valid UTF-8, so escapes
// land in U+DC80 to U+DCFF.
constexpr char16_t kEscapeBase = 0xDC00;

bool isEscapedByte(QChar c) {
    return c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF;
}

// The directory of the executable, from the system's bytes (Qt's would lose a GBK name).
QString executableDirectory() {
    char buffer[4096];
    // readlink writes no terminating NUL; a result that fills the buffer may be cut short, so Qt's
    // directory is used then.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) {
        return QCoreApplication::applicationDirPath();
    }
    QByteArray path(buffer, n);
    // Cutting at the last slash leaves the folder, e.g. "/opt/x/rotafor" becomes "/opt/x".
    path.truncate(path.lastIndexOf('/'));
    return pathFromNative(path);
}

QString currentDirectory() {
    char buffer[4096];
    // If getcwd fails, Qt's current path is used, which may lose a non-UTF-8 name.
    if (::getcwd(buffer, sizeof buffer) == nullptr) {
        return QDir::currentPath();
    }
    return pathFromNative(QByteArray(buffer));
}

QString withoutTrailingSeparator(QString directory) {
    while (directory.endsWith(QLatin1Char('/'))) {
        directory.chop(1);
    }
    return directory;
}

}  // namespace

QString pathFromNative(const QByteArray& bytes) {
    QString path;
    path.reserve(bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype runStart = 0;
    qsizetype i = 0;
    // Valid runs are decoded in one fromUtf8 call each, and every bad byte gets its own escape,
    // e.g. 61 B0 62 becomes "a", U+DCB0, "b".
    while (i < bytes.size()) {
        const int length = utf8SequenceLength(data + i, bytes.size() - i);
        if (length > 0) {
            i += length;
            continue;
        }
        path += QString::fromUtf8(bytes.constData() + runStart, i - runStart);
        path += QChar(static_cast<char16_t>(kEscapeBase + data[i]));
        runStart = ++i;
    }
    path += QString::fromUtf8(bytes.constData() + runStart, bytes.size() - runStart);
    return path;
}

QByteArray nativePath(const QString& path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        // A real surrogate pair is skipped whole, because its low half lies in the same range as
        // the escapes.
        if (path[i].isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (isEscapedByte(path[i])) {
            bytes += QStringView(path).mid(runStart, i - runStart).toUtf8();
            // E.g. U+DCB0 turns back into the byte 0xB0, with the text before it encoded as UTF-8.
            bytes += static_cast<char>(path[i].unicode() - kEscapeBase);
            runStart = i + 1;
        }
    }
    bytes += QStringView(path).mid(runStart).toUtf8();
    return bytes;
}

QString displayPath(const std::string& bytes) {
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const QString asUtf8 = pathFromNative(raw);
    // Bytes shown as UTF-8 only when they decode without any escape and encode back to the same
    // bytes; otherwise the whole name is read as GBK.
    if (nativePath(asUtf8) == raw && std::none_of(asUtf8.cbegin(), asUtf8.cend(), isEscapedByte)) {
        return asUtf8;
    }
    return QString::fromStdString(text::gbkToUtf8(bytes));
}

QString displayPath(const QString& path) {
    return displayPath(nativePath(path).toStdString());
}

QString runDirectory() {
    // A directory set by setRunDirectory wins over the executable's folder.
    if (const auto& chosen = chosenRunDirectory()) {
        return *chosen;
    }
    return withoutTrailingSeparator(executableDirectory());
}

void setRunDirectory(const QString& directory) {
    // An empty directory drops the chosen one, so the executable's folder applies again.
    if (directory.isEmpty()) {
        chosenRunDirectory().reset();
        return;
    }
    const QString local = toLocalPath(directory);
    // A relative directory is resolved against the working directory at the time of the call, e.g.
    // "data\\" from "/home/a" gives "/home/a/data".
    const QString absolute =
        local.startsWith(QLatin1Char('/')) ? local : currentDirectory() + QLatin1Char('/') + local;
    chosenRunDirectory() = withoutTrailingSeparator(QDir::cleanPath(absolute));
}

QString executableName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString toLocalPath(const QString& path) {
    QString local = path;
    for (qsizetype i = 0; i < local.size(); ++i) {
        // In a GBK name 0x5C can be the second byte of a character, after a lead byte
        // that is not UTF-8 and so stands escaped.
        const bool secondByteOfGbk = i > 0 && isEscapedByte(local[i - 1]) &&
                                     local[i - 1].unicode() != kEscapeBase + 0x80 &&
                                     local[i - 1].unicode() != kEscapeBase + 0xFF;
        if (local[i] == QLatin1Char('\\') && !secondByteOfGbk) {
            local[i] = QLatin1Char('/');
        }
    }
    return local;
}

QString dataPath(const QString& relative) {
    QString local = toLocalPath(relative);
    // Leading separators are dropped, so "\\底图.jpg" lands inside the run directory instead of at
    // the root.
    while (local.startsWith(QLatin1Char('/'))) {
        local.remove(0, 1);
    }
    return runDirectory() + QLatin1Char('/') + local;
}

QString prizePicturePath(int slot) {
    return dataPath(QStringLiteral("\\奖品图片\\%1.jpg").arg(slot));
}

QByteArray readFile(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    // A path starting with ':' is read from Qt's resources, without the size limit or any report.
    if (path.startsWith(QLatin1Char(':'))) {
        QFile resource(path);
        return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
    }
    // Read straight into the bytes handed out: a photo is copied once, from the system.
    const std::string native = nativePath(toLocalPath(path)).toStdString();
    std::error_code error;
    // Opens only a regular file within the media limit; a refusal returns empty without reaching
    // the report below.
    const int file = io::openRegularFile(native, io::kMediaFileLimit, error);
    if (file < 0) {
        return {};
    }
    struct stat info {};
    QByteArray bytes;
    if (::fstat(file, &info) == 0) {
        // One byte more than the size stat gives lets the read that returns 0 fit in the buffer
        // without a resize, e.g. 100 bytes read into a buffer of 101. If fstat fails, the buffer
        // starts empty.
        bytes.resize(static_cast<qsizetype>(info.st_size) + 1);
    }
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // The file grew while it was read; one byte more than the limit tells.
            if (static_cast<std::size_t>(filled) > io::kMediaFileLimit) {
                error = io::FileRefusal::TooLarge;
                break;
            }
            // Doubles the buffer, and starts at 64 KiB when fstat gave no size.
            bytes.resize(std::max<qsizetype>(2 * filled, 65536));
        }
        const ssize_t n =
            ::read(file, bytes.data() + filled, static_cast<std::size_t>(bytes.size() - filled));
        // A read cut short by a signal is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = std::error_code(errno, std::generic_category());
            break;
        }
        if (n == 0) {
            break;
        }
        filled += n;
    }
    ::close(file);
    // Also catches a file that grew past the limit while the data still fitted in the buffer.
    if (!error && static_cast<std::size_t>(filled) > io::kMediaFileLimit) {
        error = io::FileRefusal::TooLarge;
    }
    if (error) {
        // Failures are told through reportIgnoredFile and come back as empty bytes, the same
        // result as an empty file.
        io::reportIgnoredFile(native, error);
        return {};
    }
    // Drops the spare byte and any unused room, so the size is exactly what was read.
    bytes.truncate(filled);
    return bytes;
}

bool writeFile(const QString& path, const QList<QByteArray>& parts) {
    if (path.isEmpty()) {
        return false;
    }
    std::string content;
    for (const QByteArray& part : parts) {
        content.append(part.constData(), static_cast<size_t>(part.size()));
    }
    // The parts are joined in order and written in one atomic write; true when the writer reports
    // no error.
    return !profile::writeFileAtomically(nativePath(toLocalPath(path)).toStdString(), content);
}

bool copyFile(const QString& from, const QString& to) {
    if (from.isEmpty() || to.isEmpty()) {
        return false;
    }
    std::string content;
    // The whole source, up to the media limit, is held in memory and then written atomically to
    // the target.
    if (io::readRegularFile(nativePath(toLocalPath(from)).toStdString(), io::kMediaFileLimit,
                            content)) {
        return false;
    }
    return !profile::writeFileAtomically(nativePath(toLocalPath(to)).toStdString(), content);
}

bool deleteFile(const QString& path) {
    // Unlinks only the named entry; it fails for a folder or a missing file.
    return !path.isEmpty() && ::unlink(nativePath(toLocalPath(path)).constData()) == 0;
}

qint64 fileSize(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(nativePath(toLocalPath(path)).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        // -1 for an empty path, a missing entry or anything but a regular file, so 0 always means
        // an empty regular file.
        return -1;
    }
    return static_cast<qint64>(info.st_size);
}

bool createDirectory(const QString& path) {
    // A single mkdir: it fails if the entry already exists or its parent is missing, and the umask
    // trims the 0777 mode.
    return !path.isEmpty() && ::mkdir(nativePath(toLocalPath(path)).constData(), 0777) == 0;
}

}  // namespace rotafor::services
