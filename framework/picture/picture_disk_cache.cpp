#include "framework/picture/picture_disk_cache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace rotafor {
namespace {

constexpr quint32 kMagic = 0x52465043;  // "RFPC"
constexpr quint32 kVersion = 1;
constexpr int kLargestSide = 16384;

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
    bool complete = false;
    QSize image;
    qint32 format = 0;

    bool sameKey(const Header& other) const {
        return path == other.path && device == other.device && inode == other.inode &&
               size == other.size && modifiedNs == other.modifiedNs &&
               changedNs == other.changedNs && need == other.need;
    }
};

Header keyOf(const PictureSource& source, QSize need) {
    Header header;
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

QDataStream& operator<<(QDataStream& out, const Header& h) {
    return out << kMagic << kVersion << h.path << h.device << h.inode << h.size << h.modifiedNs
               << h.changedNs << h.need << h.complete << h.image << h.format;
}

bool readHeader(QDataStream& in, Header& h) {
    quint32 magic = 0;
    quint32 version = 0;
    in >> magic >> version;
    if (magic != kMagic || version != kVersion) {
        return false;
    }
    in >> h.path >> h.device >> h.inode >> h.size >> h.modifiedNs >> h.changedNs >> h.need >>
        h.complete >> h.image >> h.format;
    return in.status() == QDataStream::Ok;
}

bool cacheable(const PictureSource& source) {
    return source.isFile() && source.identity().has_value();
}

}  // namespace

PictureDiskCache::PictureDiskCache(QString directory) : m_directory(std::move(directory)) {}

QString PictureDiskCache::fileFor(const PictureSource& source) const {
    const QByteArray name =
        QCryptographicHash::hash(source.path().toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_directory + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".pixels");
}

std::optional<PictureDiskCache::Kept> PictureDiskCache::load(const PictureSource& source,
                                                             QSize need) const {
    if (!cacheable(source)) {
        return std::nullopt;
    }
    QFile file(fileFor(source));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QDataStream in(&file);
    Header header;
    if (!readHeader(in, header) || !header.sameKey(keyOf(source, need))) {
        return std::nullopt;
    }
    const QSize size = header.image;
    const auto format = static_cast<QImage::Format>(header.format);
    if (size.isEmpty() || size.width() > kLargestSide || size.height() > kLargestSide ||
        !storable(format)) {
        return std::nullopt;
    }
    Kept kept{QImage(size, format), header.complete};
    const qint64 pixels = kept.image.sizeInBytes();
    if (kept.image.isNull() || file.size() - file.pos() != pixels ||
        file.read(reinterpret_cast<char*>(kept.image.bits()), pixels) != pixels) {
        return std::nullopt;
    }
    return kept;
}

void PictureDiskCache::save(const PictureSource& source, QSize need, const Kept& kept) const {
    if (!cacheable(source) || kept.image.isNull() || !storable(kept.image.format()) ||
        !QDir().mkpath(m_directory)) {
        return;
    }
    Header header = keyOf(source, need);
    header.complete = kept.complete;
    header.image = kept.image.size();
    header.format = static_cast<qint32>(kept.image.format());
    QSaveFile file(fileFor(source));
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    {
        QDataStream out(&file);
        out << header;
    }
    const QImage& image = kept.image;
    const qsizetype row = static_cast<qsizetype>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) {
        file.write(reinterpret_cast<const char*>(image.constScanLine(y)), row);
    }
    file.commit();
}

}  // namespace rotafor
