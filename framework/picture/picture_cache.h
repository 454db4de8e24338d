#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

namespace rotafor {

// Keeps the last decoded pictures so that the same bytes shown at the same size are decoded
// only once, even when they arrive as a fresh copy (the spin reads a prize file again on every
// tick). Entries are matched by content, not by the QByteArray's address. Least recently used
// entries go first. Single-threaded: use it from the GUI thread only.
class PictureCache {
public:
    // The stage shows about twenty distinct picture/size pairs at once (eight prizes in the
    // ring, the same eight in the winner box, the wheel and the background).
    static constexpr qsizetype kDefaultCapacity = 32;

    explicit PictureCache(qsizetype capacity = kDefaultCapacity);

    // The picture stretched to exactly size (scaled smoothly), or in its own size when size is
    // invalid. A null image when data is empty or does not decode; failures are cached too.
    QImage picture(const QByteArray& data, QSize size = {});

    void clear();
    qsizetype capacity() const { return m_capacity; }

    // The cache shared by the program's widgets.
    static PictureCache& shared();

private:
    struct Entry {
        size_t hash = 0;
        QSize size;
        QByteArray data;
        QImage image;
    };

    qsizetype m_capacity;
    QList<Entry> m_entries;  // most recently used first
};

}  // namespace rotafor
