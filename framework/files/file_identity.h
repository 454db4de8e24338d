#pragma once

#include <optional>

#include <QString>

#include <sys/stat.h>

namespace rotafor::services {

// Who a file is on disk: a file replaced or rewritten gets a new identity (another inode, or
// another size, modification or change time), while reading it leaves the identity alone.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    // Nothing when the path names no regular file; a FIFO, device or folder in its place is
    // told to the operator as an ignored file.
    static std::optional<FileIdentity> of(const QString& path);
    static FileIdentity of(const struct stat& status);
    bool operator==(const FileIdentity&) const = default;
};

}  // namespace rotafor::services
