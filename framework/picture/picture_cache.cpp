#include "framework/picture/picture_cache.h"

#include <QHash>

#include "framework/picture/picture_decoder.h"

namespace rotafor {
namespace {

QImage decodeToShow(const QByteArray& data, QSize size) {
    if (!size.isValid()) {
        return decodePicture(data);
    }
    if (size.isEmpty()) {
        return {};
    }
    QImage image = decodePicture(data, size);
    if (image.isNull() || image.size() == size) {
        return image;
    }
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

PictureCache::PictureCache(qsizetype capacity) : m_capacity(qMax<qsizetype>(1, capacity)) {}

QImage PictureCache::picture(const QByteArray& data, QSize size) {
    if (data.isEmpty()) {
        return {};
    }
    const size_t hash = qHash(data);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries.at(i);
        if (entry.hash == hash && entry.size == size && entry.data == data) {
            m_entries.move(i, 0);
            return m_entries.constFirst().image;
        }
    }
    m_entries.prepend(Entry{hash, size, data, decodeToShow(data, size)});
    if (m_entries.size() > m_capacity) {
        m_entries.removeLast();
    }
    return m_entries.constFirst().image;
}

void PictureCache::clear() {
    m_entries.clear();
}

PictureCache& PictureCache::shared() {
    static PictureCache cache;
    return cache;
}

}  // namespace rotafor
