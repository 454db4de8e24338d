#include <algorithm>

#include <QByteArrayView>
#include <QCryptographicHash>

#include "framework/text/sha256.h"

namespace rotafor::text {

// Feeds the parts to Qt's hash in order, so the digest equals that of their concatenation.
std::array<unsigned char, 32> sha256(std::initializer_list<std::string_view> parts) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const std::string_view part : parts) {
        hash.addData(QByteArrayView(part.data(), static_cast<qsizetype>(part.size())));
    }
    const QByteArray result = hash.result();
    std::array<unsigned char, 32> digest{};
    // A SHA-256 result is 32 bytes, which fills the digest exactly.
    std::copy(result.begin(), result.end(), digest.begin());
    return digest;
}

}  // namespace rotafor::text
