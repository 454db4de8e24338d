#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QTimer>

#include "framework/picture/picture_source.h"

namespace rotafor {

class PictureDiskCache;

// Keeps decoded pictures so that the same picture is decoded once, whatever sizes it is shown
// at: each picture is decoded once, large enough for every size it is shown at (at least the
// size given to keepLargeEnoughFor()), and the shown sizes are scaled down from that decode.
// A picture file is matched by its path and identity and read only to be decoded (on the
// worker thread for a background decode); its bytes are not kept. Bytes held in memory are
// matched by content, and bytes that share one buffer without looking at the content. Least
// recently used pictures go first. With a folder on disk, decodes and the shown sizes scaled
// from them are kept there for later starts. Use it from the GUI thread; decodes asked for in
// the background run on a worker thread.
class PictureCache : public QObject {
    Q_OBJECT

public:
    // The stage shows about a dozen distinct pictures at once (eight prizes, the winner, the
    // wheel and the background), each at one or two sizes.
    static constexpr qsizetype kDefaultCapacity = 32;

    explicit PictureCache(qsizetype capacity = kDefaultCapacity);
    ~PictureCache() override;

    // The picture stretched to exactly size (scaled smoothly), or in its own size when size is
    // invalid. A null image when there is no picture or it does not decode; failures are cached
    // too.
    QImage picture(const PictureSource& source, QSize size = {});

    // Like picture() when the decode is at hand; otherwise starts decoding on a worker thread
    // and gives nothing: pictureReady() follows when it is done.
    std::optional<QImage> pictureWhenReady(const PictureSource& source, QSize size);

    // Decodes from now on keep at least this size, so that a picture shown at this size and at
    // smaller ones is decoded once. The empty size (the default) keeps only what is asked for.
    void keepLargeEnoughFor(QSize size);

    // Pictures of files decoded from now on are kept in this folder, and taken from it instead
    // of being decoded again, also by later runs (see PictureDiskCache). An empty path keeps
    // nothing on disk (the default).
    void keepDecodedOnDisk(const QString& directory);

    // How many decodes were made, in the foreground and the background, and how many pictures
    // were taken from the disk instead.
    int decodeCount() const { return m_decodeCount; }
    int diskLoadCount() const { return m_diskLoadCount; }

    // The picture bytes the kept pictures hold: those of pictures given as bytes; a picture
    // file's bytes are never kept.
    qsizetype heldBytes() const;

    void clear();
    qsizetype capacity() const { return m_capacity; }

    // The cache shared by the program's widgets.
    static PictureCache& shared();

    struct Decoded;

signals:
    // A background decode has finished; whoever got nothing may ask again.
    void pictureReady();

private:
    struct Pending;
    struct ShownToSave {
        PictureSource source;
        QSize need;
        QSize size;
        QImage image;
    };

    qsizetype find(const PictureSource& source) const;
    QSize decodeSizeFor(QSize size) const;
    QImage shownAt(qsizetype index, QSize size);
    void store(Decoded decoded);
    void keepShownOnDisk(const Decoded& entry, QSize size);
    void saveShown();

    qsizetype m_capacity;
    QSize m_keepAtLeast;
    QList<Decoded> m_entries;  // most recently used first
    QList<Pending> m_pending;
    int m_decodeCount = 0;
    int m_diskLoadCount = 0;
    std::shared_ptr<const PictureDiskCache> m_disk;
    QList<ShownToSave> m_unsaved;  // shown sizes to write once they have settled
    QTimer m_saveTimer;
};

// A picture decoded once and the sizes shown from it.
struct PictureCache::Decoded {
    struct Shown {
        QSize size;
        QImage image;
    };
    PictureSource source;
    QSize need;  // the size it was decoded for
    QImage image;
    bool failed = false;
    bool complete = false;  // in its own size: serves every shown size
    bool fromDisk = false;
    bool shownOnly = false;  // a shown size kept on disk, not the decode: serves only that size
    QList<Shown> shown;      // most recently used first

    bool serves(QSize size) const;
};

}  // namespace rotafor
