#pragma once

#include <optional>

#include <QImage>
#include <QSize>
#include <QString>

#include "framework/picture/picture_source.h"

namespace rotafor {

// Decoded pictures of picture files (and of the pictures built into the program), kept on disk
// between runs, so that a large photo shown at the same size is not decoded again at the next
// start. Each file keeps one picture,
// stored under the file's path with the file's identity and the size it was decoded for: a
// file that was changed or replaced (another identity) or a box of another size finds nothing
// and is decoded again, and its new picture replaces the old one. A kept picture that cannot
// be read whole, or that does not match, is no picture. Safe to use from several threads.
class PictureDiskCache {
public:
    explicit PictureDiskCache(QString directory);

    struct Kept {
        QImage image;
        bool complete = false;  // in the file's own size
    };

    // The picture kept for the source (a picture file as it was when taken) decoded for `need`.
    std::optional<Kept> load(const PictureSource& source, QSize need) const;
    // Keeps the picture; failures to write are ignored (the picture is decoded next time).
    void save(const PictureSource& source, QSize need, const Kept& kept) const;

    const QString& directory() const { return m_directory; }
    // The file that keeps the picture of this source.
    QString fileFor(const PictureSource& source) const;

private:
    QString m_directory;
};

}  // namespace rotafor
