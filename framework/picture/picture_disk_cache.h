#pragma once

#include <cstdint>
#include <optional>

#include <QImage>
#include <QSize>
#include <QString>

#include "framework/picture/picture_source.h"

namespace rotafor {

// Decoded pictures of picture files (and of the pictures built into the program), kept on disk
// between runs, so that a large photo shown at the same size is not decoded again at the next
// start. One file keeps one picture decoded for one size, stored under the file's path and that
// size with the file's identity: a start on another screen keeps its own decodes beside those
// of the first, and a file that was changed or replaced (another identity) finds nothing and is
// decoded again. Each kept file carries a checksum of its header and pixels; one that does not
// match, or cannot be read whole, is no picture. The folder is the program's own: it is not
// used when it is a link or not the user's own, and its files are read and written only as
// regular files of the user, never through a link (see io::OwnFolder). The folder holds at most
// `bound` bytes: the pictures used least recently go first, and the pictures of files that are
// gone go at once. Safe to use from several threads.
class PictureDiskCache {
public:
    static constexpr std::uint64_t kDefaultBound = std::uint64_t{512} << 20;

    explicit PictureDiskCache(QString directory, std::uint64_t bound = kDefaultBound);

    struct Kept {
        QImage image;
        bool complete = false;  // in the file's own size
    };

    // The picture kept for the source (a picture file as it was when taken) decoded for `need`,
    // or, with a valid `shown` size, that decode as it was scaled to be shown at that size.
    std::optional<Kept> load(const PictureSource& source, QSize need, QSize shown = {}) const;
    // Keeps the picture; failures to write are ignored (the picture is decoded next time).
    void save(const PictureSource& source, QSize need, const Kept& kept, QSize shown = {}) const;

    const QString& directory() const { return m_directory; }
    // The name of the file in the folder that keeps the picture of this source for `need`
    // (and `shown`).
    static QString fileFor(const PictureSource& source, QSize need, QSize shown = {});

private:
    void trim() const;

    QString m_directory;
    std::uint64_t m_bound;
};

}  // namespace rotafor
