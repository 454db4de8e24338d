#include "framework/picture/picture_cache.h"

#include <QFutureWatcher>
#include <QThreadPool>

#include <QtConcurrent/QtConcurrentRun>

#include "framework/picture/picture_decoder.h"
#include "framework/picture/picture_disk_cache.h"

namespace rotafor {
namespace {

// Shown sizes kept per picture: the ring, the winner and a resize or two.
constexpr qsizetype kShownPerPicture = 4;

// How long a picture keeps the size it is shown at before that is written to the disk.
constexpr int kShownSettleMs = 1000;

// Background decodes run one after the other: a photo's file bytes and decoder buffers are in
// memory one at a time, and the CPU they take is the same.
QThreadPool& decodingThread() {
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;  // lives as long as the program
        created->setMaxThreadCount(1);
        return created;
    }();
    return *pool;
}

// Decodes at a size that covers `need` (the picture's own size when need is invalid), then
// shrinks what the decoder's scaling left larger than needed. A picture kept on disk for the
// same file and size is taken instead, and a new decode is kept there. When the disk keeps
// the decode for `need` already scaled to `shown`, the size it is to be shown at, that is
// taken alone: a later start shows it without decoding or scaling.
PictureCache::Decoded decode(const PictureSource& source, QSize need, QSize shown,
                             const std::shared_ptr<const PictureDiskCache>& disk) {
    PictureCache::Decoded decoded;
    decoded.source = source;
    decoded.need = need;
    if (disk && shown.isValid()) {
        // A picture decoded whole is the same whatever it was decoded for.
        for (const QSize decodedFor : {need, QSize()}) {
            if (std::optional<PictureDiskCache::Kept> kept =
                    disk->load(source, decodedFor, shown)) {
                decoded.image = std::move(kept->image);
                decoded.fromDisk = true;
                decoded.shownOnly = true;
                return decoded;
            }
        }
    }
    if (disk) {
        if (std::optional<PictureDiskCache::Kept> kept = disk->load(source, need)) {
            decoded.image = std::move(kept->image);
            decoded.complete = kept->complete;
            decoded.fromDisk = true;
            return decoded;
        }
    }
    // A file is read here, once, and its bytes go when the decode is done.
    const QByteArray data = source.bytes();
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
    if (disk) {
        disk->save(source, need, {image, decoded.complete});
    }
    return decoded;
}

}  // namespace

struct PictureCache::Pending {
    PictureSource source;
    QSize need;
};

bool PictureCache::Decoded::serves(QSize size) const {
    if (failed || complete) {
        return true;
    }
    if (shownOnly) {
        return size == image.size();
    }
    return size.isValid() && image.width() >= size.width() && image.height() >= size.height();
}

PictureCache::PictureCache(qsizetype capacity) : m_capacity(qMax<qsizetype>(1, capacity)) {
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kShownSettleMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &PictureCache::saveShown);
}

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

qsizetype PictureCache::find(const PictureSource& source) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).source == source) {
            return i;
        }
    }
    return -1;
}

qsizetype PictureCache::heldBytes() const {
    qsizetype bytes = 0;
    for (const Decoded& entry : m_entries) {
        if (entry.source.holdsBytes()) {
            bytes += entry.source.bytes().size();
        }
    }
    for (const Pending& pending : m_pending) {
        if (pending.source.holdsBytes()) {
            bytes += pending.source.bytes().size();
        }
    }
    return bytes;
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
    keepShownOnDisk(entry, size);
    if (entry.shown.size() > kShownPerPicture) {
        entry.shown.removeLast();
    }
    return entry.shown.constFirst().image;
}

void PictureCache::keepShownOnDisk(const Decoded& entry, QSize size) {
    // Smooth scaling costs more than reading the result back (a wheel at 1080p: about 40 M
    // instructions against 3 M), so later starts take what was shown from the disk. It is
    // written in the background once the sizes have settled: a window being resized would
    // otherwise write every size it passes through.
    if (!m_disk || !entry.source.isFile()) {
        return;
    }
    for (qsizetype i = 0; i < m_unsaved.size(); ++i) {
        if (m_unsaved.at(i).source == entry.source) {
            m_unsaved.removeAt(i);
            break;
        }
    }
    m_unsaved.append({entry.source, entry.complete ? QSize() : entry.need, size,
                      entry.shown.constFirst().image});
    m_saveTimer.start();
}

void PictureCache::saveShown() {
    for (const ShownToSave& item : std::as_const(m_unsaved)) {
        decodingThread().start([disk = m_disk, item] {
            disk->save(item.source, item.need, {item.image, false}, item.size);
        });
    }
    m_unsaved.clear();
}

void PictureCache::store(Decoded decoded) {
    ++(decoded.fromDisk ? m_diskLoadCount : m_decodeCount);
    const qsizetype known = find(decoded.source);
    if (known >= 0) {
        const Decoded& kept = m_entries.at(known);
        if (!kept.failed && kept.serves(decoded.image.size()) &&
            (kept.complete || !decoded.complete)) {
            // A smaller decode asked for earlier and finished later: the larger one stays.
            m_entries.move(known, 0);
            return;
        }
        // A larger decode of a picture already shown: the sizes shown so far stay as they are.
        decoded.shown = kept.shown;
        m_entries.removeAt(known);
    }
    m_entries.prepend(std::move(decoded));
    if (m_entries.size() > m_capacity) {
        m_entries.removeLast();
    }
}

QImage PictureCache::picture(const PictureSource& source, QSize size) {
    if (source.isEmpty() || (size.isValid() && size.isEmpty())) {
        return {};
    }
    const qsizetype known = find(source);
    if (known >= 0 && m_entries.at(known).serves(size)) {
        return shownAt(known, size);
    }
    store(decode(source, decodeSizeFor(size), size, m_disk));
    return shownAt(0, size);
}

std::optional<QImage> PictureCache::pictureWhenReady(const PictureSource& source, QSize size) {
    if (source.isEmpty() || (size.isValid() && size.isEmpty())) {
        return QImage();
    }
    const qsizetype known = find(source);
    if (known >= 0 && m_entries.at(known).serves(size)) {
        return shownAt(known, size);
    }
    const QSize need = decodeSizeFor(size);
    for (const Pending& pending : std::as_const(m_pending)) {
        const bool large =
            !pending.need.isValid() || (need.isValid() && pending.need.width() >= need.width() &&
                                        pending.need.height() >= need.height());
        if (large && pending.source == source) {
            return std::nullopt;
        }
    }
    m_pending.append({source, need});
    auto* watcher = new QFutureWatcher<Decoded>(this);
    connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, source, need] {
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            if (m_pending.at(i).source == source && m_pending.at(i).need == need) {
                m_pending.removeAt(i);
                break;
            }
        }
        store(watcher->result());
        watcher->deleteLater();
        emit pictureReady();
    });
    watcher->setFuture(QtConcurrent::run(&decodingThread(), decode, source, need, size, m_disk));
    return std::nullopt;
}

void PictureCache::keepDecodedOnDisk(const QString& directory) {
    m_unsaved.clear();
    m_disk = directory.isEmpty() ? nullptr : std::make_shared<const PictureDiskCache>(directory);
}

void PictureCache::clear() {
    m_entries.clear();
}

PictureCache& PictureCache::shared() {
    static PictureCache cache;
    return cache;
}

}  // namespace rotafor
