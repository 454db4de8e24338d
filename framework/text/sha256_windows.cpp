#include <windows.h>
// After windows.h, which it needs:
#include <bcrypt.h>

#include "framework/text/sha256.h"

namespace rotafor::text {

std::array<unsigned char, 32> sha256(std::initializer_list<std::string_view> parts) {
    std::array<unsigned char, 32> digest{};
    // Opened once for the program's life; hash objects made from it may be used on any thread.
    static const BCRYPT_ALG_HANDLE algorithm = [] {
        BCRYPT_ALG_HANDLE handle = nullptr;
        return BCRYPT_SUCCESS(
                   BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0))
                   ? handle
                   : nullptr;
    }();
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (algorithm == nullptr ||
        !BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) {
        return digest;
    }
    for (const std::string_view part : parts) {
        BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(part.data())),
                       static_cast<ULONG>(part.size()), 0);
    }
    BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    BCryptDestroyHash(hash);
    return digest;
}

}  // namespace rotafor::text
