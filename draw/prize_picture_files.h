#pragma once

#include <optional>

#include <QByteArray>
#include <QHash>
#include <QString>

#include "framework/files/file_identity.h"

namespace rotafor {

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
        services::FileIdentity identity;
        QByteArray bytes;
    };
    QHash<QString, Entry> m_files;
    int m_readCount = 0;
};

}  // namespace rotafor
