/*
 * Reports whether UTF-8 text survives conversion to GBK, and which of its characters do not, on
 * top of the platform's own converters.
 */
#include "framework/text/gbk.h"

#include <algorithm>

#include "framework/text/gbk_sequence.h"

namespace rotafor::text {

bool fitsGbk(std::string_view utf8) {
    // The text fits only when the round trip gives back the same bytes, because any '?' put in for
    // an unknown character changes them.
    return gbkToUtf8(utf8ToGbk(utf8)) == utf8;
}

std::vector<std::string> charactersOutsideGbk(std::string_view utf8) {
    std::vector<std::string> outside;
    while (!utf8.empty()) {
        const std::string character(utf8.substr(0, utf8SequenceLength(utf8)));
        utf8.remove_prefix(character.size());
        if (!fitsGbk(character) &&
            std::find(outside.begin(), outside.end(), character) == outside.end()) {
            outside.push_back(character);
        }
    }
    return outside;
}

}  // namespace rotafor::text
