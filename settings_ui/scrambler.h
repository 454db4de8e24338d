#pragma once

#include <array>
#include <string>
#include <string_view>

// The reversible scrambling of the stored password. Texts are byte strings (GBK for
// passwords, since that is what the stored form encodes).
namespace rotafor::scrambler {

using Salt = std::array<char, 2>;  // two letters A..Z

// The key the scrambler mixes with the salt: ROTAFOR_SCRAMBLER_KEY from the environment when
// set and not empty, else the key chosen when the program was built.
std::string configuredKey();

// A fresh random salt.
Salt randomSalt();

// The stored text: the salt, then every scrambled byte as two letters A..P (high nibble first).
std::string scramble(std::string_view password, const Salt& salt, std::string_view key);

// The password of a stored text. Texts the scrambler never made (odd length, lower case,
// other characters) still give some password and never fail.
std::string unscramble(std::string_view stored, std::string_view key);

// Applies the keystream of key text `keyText` to `data` (the same operation both ways).
std::string applyKeystream(std::string_view data, std::string_view keyText);

}  // namespace rotafor::scrambler
