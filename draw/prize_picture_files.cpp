#include "draw/prize_picture_files.h"

#include "framework/files/files.h"

namespace rotafor {

QByteArray PictureFiles::read(const QString& path) {
    const std::optional<services::FileIdentity> identity = services::FileIdentity::of(path);
    if (!identity) {
        m_files.remove(path);
        return {};
    }
    const auto known = m_files.constFind(path);
    if (known != m_files.constEnd() && known->identity == *identity) {
        return known->bytes;
    }
    ++m_readCount;
    QByteArray bytes = services::readFile(path);
    // A file that changed while it was read is read again at the next request.
    if (services::FileIdentity::of(path) == identity) {
        m_files.insert(path, Entry{*identity, bytes});
    } else {
        m_files.remove(path);
    }
    return bytes;
}

PictureFiles& PictureFiles::prizes() {
    static PictureFiles files;
    return files;
}

}  // namespace rotafor
