// Any bytes as a roster file: read as a workbook and as text, never a crash, and whatever is
// kept reads back from the kept file as the same people.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "records/roster/roster_file.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkImport(const rotafor::roster::Import& import) {
    if (!import.ok()) {
        check(!import.refusal.empty());
        return;
    }
    check(!import.people.empty() && import.people.size() <= rotafor::roster::kMaxPeople);
    for (const auto& person : import.people) {
        check(!person.name.empty());
    }
    const auto again = rotafor::roster::importBytes(rotafor::roster::formatRoster(import.people),
                                                    "名单.csv");
    check(again.ok() && again.people == import.people);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkImport(rotafor::roster::importBytes(bytes, "名单.xlsx"));
    checkImport(rotafor::roster::importBytes(bytes, "名单.csv"));
    return 0;
}
