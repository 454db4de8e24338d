#include "framework/picture/picture_cache.h"

#include <QFutureWatcher>

#include <QtConcurrent/QtConcurrentRun>

#include "framework/picture/picture_decoder.h"

namespace rotafor {
namespace {

// Shown sizes kept per picture: the ring, the winner and a resize or two.
constexpr qsizetype kShownPerPicture = 4;

bool sameBuffer(const QByteArray& a, const QByteArray& b) {
    return a.constData() == b.constData() && a.size() == b.size();
}

// Decodes at a size that covers `need` (the picture's own size when need is invalid), then
// shrinks what the decoder's scaling left larger than needed.
PictureCache::Decoded decode(const QByteArray& data, QSize need) {
    PictureCache::Decoded decoded;
    decoded.data = data;
    QImage image = need.isValid() ? decodePicture(data, need) : decodePicture(data);
    if (image.isNull()) {
        decoded.failed = true;
        return decoded;
    }
    const QSize own = pictureSize(data);
    decoded.complete = !need.isValid() || image.size() == own || image.width() < need.width() ||
                       image.height() < need.height();
    if (!decoded.complete) {
        const QSize kept = image.size().scaled(need, Qt::KeepAspectRatioByExpanding);
        if (kept.width() < image.width() && kept.height() < image.height()) {
            image = image.scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    decoded.image = image;
    return decoded;
}

}  // namespace

struct PictureCache::Pending {
    QByteArray data;
    QSize need;
};

bool PictureCache::Decoded::serves(QSize size) const {
    if (failed || complete) {
        return true;
    }
    return size.isValid() && image.width() >= size.width() && image.height() >= size.height();
}

PictureCache::PictureCache(qsizetype capacity) : m_capacity(qMax<qsizetype>(1, capacity)) {}

PictureCache::~PictureCache() = default;

void PictureCache::keepLargeEnoughFor(QSize size) {
    m_keepAtLeast = size;
}

QSize PictureCache::decodeSizeFor(QSize size) const {
    if (!size.isValid()) {
        return size;
    }
    return size.expandedTo(m_keepAtLeast.isValid() ? m_keepAtLeast : QSize(0, 0));
}

qsizetype PictureCache::find(const QByteArray& data) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (sameBuffer(m_entries.at(i).data, data)) {
            return i;
        }
    }
    // A fresh copy of bytes seen before: compare contents only where the lengths agree.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QByteArray& known = m_entries.at(i).data;
        if (known.size() == data.size() && known == data) {
            return i;
        }
    }
    return -1;
}

QImage PictureCache::shownAt(qsizetype index, QSize size) {
    m_entries.move(index, 0);
    Decoded& entry = m_entries.first();
    if (entry.failed) {
        return {};
    }
    if (!size.isValid() || entry.image.size() == size) {
        return entry.image;
    }
    for (qsizetype i = 0; i < entry.shown.size(); ++i) {
        if (entry.shown.at(i).size == size) {
            entry.shown.move(i, 0);
            return entry.shown.constFirst().image;
        }
    }
    entry.shown.prepend(
        {size, entry.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)});
    if (entry.shown.size() > kShownPerPicture) {
        entry.shown.removeLast();
    }
    return entry.shown.constFirst().image;
}

void PictureCache::store(Decoded decoded) {
    ++m_decodeCount;
    const qsizetype known = find(decoded.data);
    if (known >= 0) {
        // A larger decode of a picture already shown: the sizes shown so far stay as they are.
        decoded.shown = m_entries.at(known).shown;
        m_entries.removeAt(known);
    }
    m_entries.prepend(std::move(decoded));
    if (m_entries.size() > m_capacity) {
        m_entries.removeLast();
    }
}

QImage PictureCache::picture(const QByteArray& data, QSize size) {
    if (data.isEmpty() || (size.isValid() && size.isEmpty())) {
        return {};
    }
    const qsizetype known = find(data);
    if (known >= 0 && m_entries.at(known).serves(size)) {
        return shownAt(known, size);
    }
    store(decode(data, decodeSizeFor(size)));
    return shownAt(0, size);
}

std::optional<QImage> PictureCache::pictureWhenReady(const QByteArray& data, QSize size) {
    if (data.isEmpty() || (size.isValid() && size.isEmpty())) {
        return QImage();
    }
    const qsizetype known = find(data);
    if (known >= 0 && m_entries.at(known).serves(size)) {
        return shownAt(known, size);
    }
    const QSize need = decodeSizeFor(size);
    for (const Pending& pending : std::as_const(m_pending)) {
        const bool large =
            !pending.need.isValid() || (need.isValid() && pending.need.width() >= need.width() &&
                                        pending.need.height() >= need.height());
        if (large && (sameBuffer(pending.data, data) ||
                      (pending.data.size() == data.size() && pending.data == data))) {
            return std::nullopt;
        }
    }
    m_pending.append({data, need});
    auto* watcher = new QFutureWatcher<Decoded>(this);
    connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, data, need] {
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            if (sameBuffer(m_pending.at(i).data, data) && m_pending.at(i).need == need) {
                m_pending.removeAt(i);
                break;
            }
        }
        store(watcher->result());
        watcher->deleteLater();
        emit pictureReady();
    });
    watcher->setFuture(QtConcurrent::run(decode, data, need));
    return std::nullopt;
}

void PictureCache::clear() {
    m_entries.clear();
}

PictureCache& PictureCache::shared() {
    static PictureCache cache;
    return cache;
}

}  // namespace rotafor
