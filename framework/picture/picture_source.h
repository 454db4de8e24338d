#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "framework/files/file_identity.h"

namespace rotafor {

// Where a picture's bytes come from: bytes held in memory, or a file known by its path and
// identity, whose bytes are read only when they are needed (to decode the picture, or when
// someone asks for them). A picture taken from a file holds no bytes, so a stage of large
// photos keeps only the decoded pictures it shows.
class PictureSource {
public:
    PictureSource() = default;
    // Bytes held in memory; empty bytes are no picture.
    PictureSource(QByteArray bytes);  // NOLINT(google-explicit-constructor): bytes are a picture

    // The file as it is now: its identity is taken and nothing is read. A missing file (or a
    // FIFO or folder in its place) is no picture. A path that starts with ':' names a picture
    // built into the program, which never changes.
    static PictureSource file(const QString& path);

    bool isEmpty() const { return m_bytes.isEmpty() && m_path.isEmpty(); }
    bool isFile() const { return !m_path.isEmpty(); }
    bool holdsBytes() const { return !m_bytes.isEmpty(); }
    const QString& path() const { return m_path; }
    // Who the file was when it was taken (for a built-in picture, the program file's
    // identity); nothing for bytes.
    const std::optional<services::FileIdentity>& identity() const { return m_identity; }

    // The held bytes, or the file's bytes as they are now (read at each call; empty when the
    // file is gone or unreadable).
    QByteArray bytes() const;

    // The same file with the same identity, or the same bytes (a shared buffer is recognised
    // without comparing its content).
    bool operator==(const PictureSource& other) const;

private:
    QByteArray m_bytes;
    QString m_path;
    std::optional<services::FileIdentity> m_identity;
};

}  // namespace rotafor
