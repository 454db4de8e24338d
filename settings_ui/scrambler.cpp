/*
 * Scrambles password bytes so they can be read back: scramble runs an RC4-style keystream keyed by
 * the key plus a two-letter salt, then writes the salt and each byte as two letters. unscramble
 * reads the salt from the front, turns letter pairs back into bytes and runs the same keystream,
 * which undoes it.
 */
#include "settings_ui/scrambler.h"

#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>

#include "build_config.h"

namespace rotafor::scrambler {
namespace {

// Maps A..Z and a..z alike to 0..25; values above 15 only arise in text that scramble did not
// write.
int letterValue(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a';
    }
    return 0;  // not a letter: never made by scramble
}

}  // namespace

std::string configuredKey() {
    const char* fromEnvironment = std::getenv("ROTAFOR_SCRAMBLER_KEY");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    return build::kDefaultScramblerKey;
}

Salt randomSalt() {
    // Seeded once from random_device on the first call and kept for every later salt.
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> letter('A', 'Z');
    return {static_cast<char>(letter(engine)), static_cast<char>(letter(engine))};
}

// An RC4 variant whose indices are 1-based positions carried from step to step; the
// arithmetic must stay exactly as it is for stored passwords to remain readable.
std::string applyKeystream(std::string_view data, std::string_view keyText) {
    std::array<std::uint8_t, 256> s{};
    std::array<std::uint8_t, 256> k{};
    for (unsigned n = 0; n < 256; ++n) {
        s[n] = static_cast<std::uint8_t>(n);
        k[n] = keyText.empty() ? 0 : static_cast<std::uint8_t>(keyText[n % keyText.size()]);
    }
    unsigned j = 0;
    for (unsigned n = 0; n < 256; ++n) {
        // Adding 1 after the modulo keeps j in 1..256, so j - 1 always indexes the 256-entry
        // table.
        j = (j + s[n] + k[n]) % 256 + 1;
        std::swap(s[n], s[j - 1]);
    }
    std::string out(data.size(), '\0');
    unsigned i = 0;
    j = 0;
    for (size_t n = 0; n < data.size(); ++n) {
        // Same 1-based scheme as the key schedule: i and j stay in 1..256 and each index is taken
        // minus one.
        i = (i + 1) % 256 + 1;
        j = (j + s[i - 1]) % 256 + 1;
        std::swap(s[i - 1], s[j - 1]);
        const unsigned t = (s[i - 1] + s[j - 1]) % 256 + 1;
        out[n] = static_cast<char>(static_cast<std::uint8_t>(data[n]) ^ s[t - 1]);
    }
    return out;
}

std::string scramble(std::string_view password, const Salt& salt, std::string_view key) {
    const std::string saltText(salt.begin(), salt.end());
    // The salt joins the key text, so the same password under another salt gives other bytes.
    const std::string mixed = applyKeystream(password, std::string(key) + saltText);
    std::string stored = saltText;
    stored.reserve(2 + 2 * mixed.size());
    for (const char c : mixed) {
        const auto b = static_cast<std::uint8_t>(c);
        // Byte 0x3C becomes 'D' (3) then 'M' (12).
        stored += static_cast<char>('A' + (b >> 4));
        stored += static_cast<char>('A' + (b & 0x0F));
    }
    return stored;
}

std::string unscramble(std::string_view stored, std::string_view key) {
    // Two characters or fewer hold at most the salt, so there is no password to recover.
    if (stored.size() <= 2) {
        return {};
    }
    const std::string_view salt = stored.substr(0, 2);
    const std::string_view pairs = stored.substr(2);
    std::string bytes;
    bytes.reserve((pairs.size() + 1) / 2);
    for (size_t n = 0; n < pairs.size(); n += 2) {
        int value = letterValue(pairs[n]);
        // A lone final letter becomes a byte by itself; pairs such as "DM" give 3*16+12 = 60.
        if (n + 1 < pairs.size()) {
            value = value * 16 + letterValue(pairs[n + 1]);
        }
        bytes += static_cast<char>(static_cast<std::uint8_t>(value & 0xFF));
    }
    return applyKeystream(bytes, std::string(key) + std::string(salt));
}

}  // namespace rotafor::scrambler
