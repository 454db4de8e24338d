/*
 * Keeps decoded pictures as files in one folder, each named by fileFor. A file holds a 12-byte
 * lead (magic, version, header length), a QDataStream header with the source's identity and the
 * picture's size and format, the 32-bit pixels row after row, and a big-endian CRC-32 of
 * everything before it. load rebuilds the key from the source and rejects any file whose identity,
 * length or checksum does not match, then marks the file used. save writes a new file and then
 * runs trim, which drops abandoned temporaries, files whose source path is gone, and the least
 * recently used files past the bound.
 */
#include "framework/picture/picture_disk_cache.h"

#include <algorithm>
#include <mutex>
#include <unistd.h>
#include <zlib.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "framework/io/own_folder.h"

namespace rotafor {
namespace {

constexpr quint32 kMagic = 0x52465043;  // "RFPC"
constexpr quint32 kVersion = 2;
constexpr int kLargestSide = 16384;
// magic, version and the header's length come first; the checksum of all the rest comes last.
constexpr qint64 kLeadBytes = 12;
// The stated header length is checked against this cap before the header is read, so a damaged
// length cannot make readHeader take much memory.
constexpr qint64 kLongestHeader = 64 * 1024;
constexpr qint64 kChecksumBytes = 4;
// A temporary file this old was left by a program that was stopped while writing it.
constexpr std::int64_t kAbandonedNs = std::int64_t{3600} * 1'000'000'000;
const QString kEnding = QStringLiteral(".pixels");

bool storable(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Everything that must match for a kept picture to stand for the file as it is now.
struct Header {
    QString path;
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    QSize need;
    // The fields from here on describe the stored picture, not the source, so sameKey leaves them
    // out; load takes the image size and format from them.
    bool complete = false;
    QSize image;
    qint32 format = 0;

    bool sameKey(const Header& other) const {
        return path == other.path && device == other.device && inode == other.inode &&
               size == other.size && modifiedNs == other.modifiedNs &&
               changedNs == other.changedNs && need == other.need;
    }
    // The bytes of pixels that follow the header; 0 for sizes no kept picture has.
    qint64 pixelBytes() const {
        // With each side at most kLargestSide, the product is at most 16384 * 16384 * 4 =
        // 1,073,741,824 bytes, computed in qint64; for example, 1000 x 500 gives 2,000,000.
        if (image.isEmpty() || image.width() > kLargestSide || image.height() > kLargestSide ||
            !storable(static_cast<QImage::Format>(format))) {
            return 0;
        }
        return qint64{image.width()} * image.height() * 4;
    }
};

Header keyOf(const PictureSource& source, QSize need) {
    Header header;
    // The identity is dereferenced unchecked: load and save reach keyOf only after cacheable has
    // confirmed that it is present.
    const services::FileIdentity& identity = *source.identity();
    header.path = source.path();
    header.device = static_cast<qint64>(identity.device);
    header.inode = static_cast<qint64>(identity.inode);
    header.size = static_cast<qint64>(identity.size);
    header.modifiedNs = identity.modifiedNs;
    header.changedNs = identity.changedNs;
    header.need = need;
    return header;
}

// The lead and the header, as they start the file.
QByteArray leadAndHeader(const Header& h) {
    // The header is serialized first so that its byte count is known and can go into the lead
    // ahead of it, as three big-endian quint32 values making kLeadBytes.
    QByteArray header;
    {
        QDataStream out(&header, QIODevice::WriteOnly);
        out << h.path << h.device << h.inode << h.size << h.modifiedNs << h.changedNs << h.need
            << h.complete << h.image << h.format;
    }
    QByteArray lead;
    QDataStream out(&lead, QIODevice::WriteOnly);
    out << kMagic << kVersion << static_cast<quint32>(header.size());
    return lead + header;
}

// Reads the lead and the header of an open kept file; `read` holds the bytes read.
bool readHeader(QFile& file, Header& h, QByteArray& read) {
    read = file.read(kLeadBytes);
    if (read.size() != kLeadBytes) {
        return false;
    }
    quint32 magic = 0;
    quint32 version = 0;
    quint32 length = 0;
    QDataStream(read) >> magic >> version >> length;
    // A wrong magic or version, or a length over kLongestHeader, rejects the file before any
    // header bytes are read; atEnd below also rejects trailing bytes.
    if (magic != kMagic || version != kVersion || length > kLongestHeader) {
        return false;
    }
    const QByteArray header = file.read(length);
    if (header.size() != qint64{length}) {
        return false;
    }
    read += header;
    QDataStream in(header);
    in >> h.path >> h.device >> h.inode >> h.size >> h.modifiedNs >> h.changedNs >> h.need >>
        h.complete >> h.image >> h.format;
    return in.status() == QDataStream::Ok && in.atEnd();
}

quint32 checksum(quint32 crc, const void* bytes, qint64 count) {
    return static_cast<quint32>(
        crc32_z(crc, static_cast<const Bytef*>(bytes), static_cast<z_size_t>(count)));
}

bool cacheable(const PictureSource& source) {
    return source.isFile() && source.identity().has_value();
}

// An open kept file, closed when it goes.
struct OpenKept {
    // Once QFile has opened the descriptor, it closes it together with the file; if opening fails,
    // the descriptor is closed here instead. fd stays available for markUsed. A negative
    // descriptor leaves the file closed, which callers treat as a miss.
    explicit OpenKept(int descriptor) : fd(descriptor) {
        if (fd >= 0 && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
        }
    }
    int fd;
    QFile file;
};

}  // namespace

PictureDiskCache::PictureDiskCache(QString directory, std::uint64_t bound)
    : m_directory(std::move(directory)), m_bound(bound) {}

// Only the path, need and shown go into the hash, so a changed file maps to the same name and load
// tells the two apart by the identity in the header. Example: /p.jpg with need 800x600 and shown
// 400x300 hashes "/p.jpg", a line break, "800x600 shown 400x300" into 40 hex digits, followed by
// .pixels.
QString PictureDiskCache::fileFor(const PictureSource& source, QSize need, QSize shown) {
    QByteArray key = source.path().toUtf8() + '\n' + QByteArray::number(need.width()) + 'x' +
                     QByteArray::number(need.height());
    if (shown.isValid()) {
        key += " shown " + QByteArray::number(shown.width()) + 'x' +
               QByteArray::number(shown.height());
    }
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) +
           kEnding;
}

std::optional<PictureDiskCache::Kept> PictureDiskCache::load(const PictureSource& source,
                                                             QSize need, QSize shown) const {
    if (!cacheable(source)) {
        return std::nullopt;
    }
    const io::OwnFolder folder = io::OwnFolder::open(m_directory.toStdString(), false);
    if (!folder.isOpen()) {
        return std::nullopt;
    }
    OpenKept opened(folder.openFile(fileFor(source, need, shown).toStdString(), m_bound));
    QFile& file = opened.file;
    Header header;
    QByteArray headerBytes;
    if (!file.isOpen() || !readHeader(file, header, headerBytes) ||
        !header.sameKey(keyOf(source, need)) || (shown.isValid() && header.image != shown)) {
        return std::nullopt;
    }
    // Sizes are checked against the file before any memory is taken for them.
    const qint64 pixels = header.pixelBytes();
    // Example: a 1000 x 500 picture behind 100 bytes of lead and header needs a file of exactly
    // 100 + 2,000,000 + 4 bytes; a shorter or longer file is rejected.
    if (pixels == 0 || file.size() != headerBytes.size() + pixels + kChecksumBytes) {
        return std::nullopt;
    }
    Kept kept{QImage(header.image, static_cast<QImage::Format>(header.format)), header.complete};
    uchar stored[kChecksumBytes];
    // Reading the pixels straight into bits() needs rows with no padding, which sizeInBytes equal
    // to width * height * 4 confirms.
    if (kept.image.isNull() || kept.image.sizeInBytes() != pixels ||
        file.read(reinterpret_cast<char*>(kept.image.bits()), pixels) != pixels ||
        file.read(reinterpret_cast<char*>(stored), kChecksumBytes) != kChecksumBytes) {
        return std::nullopt;
    }
    quint32 crc = checksum(0, headerBytes.constData(), headerBytes.size());
    crc = checksum(crc, kept.image.constBits(), pixels);
    if (crc != qFromBigEndian<quint32>(stored)) {
        return std::nullopt;
    }
    // Recording the use keeps this file among the newest that trim counts first.
    io::OwnFolder::markUsed(opened.fd);
    return kept;
}

void PictureDiskCache::save(const PictureSource& source, QSize need, const Kept& kept,
                            QSize shown) const {
    if (!cacheable(source) || kept.image.isNull() || !storable(kept.image.format())) {
        return;
    }
    Header header = keyOf(source, need);
    header.complete = kept.complete;
    header.image = kept.image.size();
    header.format = static_cast<qint32>(kept.image.format());
    const qint64 pixels = header.pixelBytes();
    const QByteArray headerBytes = leadAndHeader(header);
    // A picture whose file alone would exceed the bound is not written, because trim would remove
    // it at once.
    if (pixels == 0 ||
        static_cast<std::uint64_t>(headerBytes.size() + pixels + kChecksumBytes) > m_bound) {
        return;
    }
    const io::OwnFolder folder = io::OwnFolder::open(m_directory.toStdString(), true);
    std::optional<io::OwnFolder::NewFile> file =
        folder.isOpen() ? folder.create(fileFor(source, need, shown).toStdString()) : std::nullopt;
    if (!file) {
        return;
    }
    file->write({headerBytes.constData(), static_cast<std::size_t>(headerBytes.size())});
    quint32 crc = checksum(0, headerBytes.constData(), headerBytes.size());
    const QImage& image = kept.image;
    // Each row is written as width * 4 bytes, the layout load reads back in one block, and the CRC
    // is chained over the same bytes.
    const qsizetype row = static_cast<qsizetype>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const char*>(image.constScanLine(y));
        file->write({line, static_cast<std::size_t>(row)});
        crc = checksum(crc, line, row);
    }
    uchar stored[kChecksumBytes];
    qToBigEndian(crc, stored);
    file->write({reinterpret_cast<const char*>(stored), kChecksumBytes});
    if (file->commit()) {
        trim();
    }
}

void PictureDiskCache::trim() const {
    // Because the mutex is static, the trims of every instance run one at a time.
    static std::mutex trimming;
    const std::lock_guard lock(trimming);
    const io::OwnFolder folder = io::OwnFolder::open(m_directory.toStdString(), false);
    if (!folder.isOpen()) {
        return;
    }
    std::vector<io::OwnFolder::File> files = folder.files();
    // Newest use comes first, so the running total fills the bound with the most recently used
    // files and removes every file beyond it.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.usedNs > b.usedNs; });
    // A temporary file's age is measured against the newest use in the folder, not against the
    // clock: one used more than kAbandonedNs before that is removed.
    const std::int64_t newest = files.empty() ? 0 : files.front().usedNs;
    std::uint64_t total = 0;
    for (const io::OwnFolder::File& kept : files) {
        const QString name = QString::fromStdString(kept.name);
        if (name.startsWith(QLatin1String(io::OwnFolder::kTemporaryPrefix.data(),
                                          io::OwnFolder::kTemporaryPrefix.size()))) {
            if (newest - kept.usedNs > kAbandonedNs) {
                folder.remove(kept.name);
            }
            continue;
        }
        if (!name.endsWith(kEnding)) {
            continue;
        }
        OpenKept opened(folder.openFile(kept.name, m_bound));
        Header header;
        QByteArray headerBytes;
        const bool readable = opened.file.isOpen() && readHeader(opened.file, header, headerBytes);
        // An unreadable header or a vanished source path removes the file whatever its age, and
        // such files never add to total.
        if (!readable || !QFileInfo::exists(header.path) || total + kept.size > m_bound) {
            folder.remove(kept.name);
            continue;
        }
        total += kept.size;
    }
}

}  // namespace rotafor
