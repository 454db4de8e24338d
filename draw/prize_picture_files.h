#pragma once

#include <optional>

#include <QByteArray>
#include <QHash>
#include <QString>

#include <sys/types.h>

namespace rotafor {

// Who a file is on disk: a file replaced or rewritten gets a new identity (another inode, or
// another size, modification or change time), while reading it leaves the identity alone.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    // Nothing when the path names no regular file.
    static std::optional<FileIdentity> of(const QString& path);
    bool operator==(const FileIdentity&) const = default;
};

// The contents of picture files, read again only when a file's identity has changed. The spin
// asks for a prize picture on every tick; an unchanged file then costs one stat() and hands out
// the same buffer as before, which the picture boxes and the picture cache recognise without
// comparing bytes.
class PictureFiles {
public:
    // The whole file, as services::readFile() gives it: empty for a missing or unreadable file.
    QByteArray read(const QString& path);

    // How many times a file was actually read.
    int readCount() const { return m_readCount; }

    // The files of the prize slots, shared by start-up and the spin.
    static PictureFiles& prizes();

private:
    struct Entry {
        FileIdentity identity;
        QByteArray bytes;
    };
    QHash<QString, Entry> m_files;
    int m_readCount = 0;
};

}  // namespace rotafor
