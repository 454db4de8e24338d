/*
 * Converts between a UTF-8 password and its stored text: GBK bytes scrambled with a fresh salt and
 * the configured key, and the reverse.
 */
#include "settings_ui/password.h"

#include "framework/text/gbk.h"
#include "settings_ui/scrambler.h"

namespace rotafor::password {

std::string toStored(std::string_view password) {
    return scrambler::scramble(text::utf8ToGbk(password), scrambler::randomSalt(),
                               scrambler::configuredKey());
}

std::string fromStored(std::string_view stored) {
    return text::gbkToUtf8(scrambler::unscramble(stored, scrambler::configuredKey()));
}

}  // namespace rotafor::password
