/*
 * Builds picture sources from bytes or from paths and compares them; a built-in picture takes the
 * program file's identity, so its kept decodes stay valid until the program file changes.
 */
#include "framework/picture/picture_source.h"

#include <QCoreApplication>

#include "framework/files/files.h"

namespace rotafor {
namespace {

bool isBuiltIn(const QString& path) {
    return path.startsWith(QLatin1Char(':'));
}

// A built-in picture changes only with the program: the program file's identity is its own.
std::optional<services::FileIdentity> programIdentity() {
    // The identity is taken once, at first use; if no application object exists at that point, it
    // stays empty for the rest of the run.
    static const std::optional<services::FileIdentity> identity =
        QCoreApplication::instance() != nullptr
            ? services::FileIdentity::of(QCoreApplication::applicationFilePath())
            : std::nullopt;
    return identity;
}

}  // namespace

PictureSource::PictureSource(QByteArray bytes) : m_bytes(std::move(bytes)) {}

PictureSource PictureSource::file(const QString& path) {
    PictureSource source;
    if (isBuiltIn(path)) {
        source.m_path = path;
        source.m_identity = programIdentity();
        return source;
    }
    source.m_identity = services::FileIdentity::of(path);
    // The path is kept only when an identity was found, so a missing file gives an empty source.
    if (source.m_identity) {
        source.m_path = path;
    }
    return source;
}

QByteArray PictureSource::bytes() const {
    return isFile() ? services::readFile(m_path) : m_bytes;
}

bool PictureSource::operator==(const PictureSource& other) const {
    if (isFile() || other.isFile()) {
        return m_path == other.m_path && m_identity == other.m_identity;
    }
    const bool sameBuffer =
        m_bytes.constData() == other.m_bytes.constData() && m_bytes.size() == other.m_bytes.size();
    return sameBuffer || m_bytes == other.m_bytes;
}

}  // namespace rotafor
