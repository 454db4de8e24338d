// GBK and UTF-8 conversion of any bytes: never fails, and GBK text that came from UTF-8
// converts back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/text/gbk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rotafor::text;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = gbkToUtf8(input);
    const std::string gbk = utf8ToGbk(utf8);
    const std::string fromUtf8 = utf8ToGbk(input);
    if (utf8ToGbk(gbkToUtf8(fromUtf8)) != fromUtf8) {
        std::abort();
    }
    (void)gbk;
    return 0;
}
