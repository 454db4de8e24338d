// Runs the profile corpus (see profile_corpus.py) through the Windows API in the ANSI code
// page (936 under LANG=zh_CN.UTF-8): the file is written, the write made with
// WritePrivateProfileStringA, and every lookup answered by GetPrivateProfileStringA. Prints
// one line a case: the answers in hex, "-" where the default came back.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>

#include "corpus_format.h"

namespace {

const char* orNull(const std::optional<std::string>& s) {
    return s ? s->c_str() : nullptr;
}

}  // namespace

int main() {
    std::fprintf(stderr, "ANSI code page %u\n", GetACP());
    char folder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folder);
    std::string line;
    std::vector<char> buffer(10240);
    for (long number = 0; std::getline(std::cin, line); ++number) {
        std::istringstream fields(line);
        std::string kind, content, section, key, value, probes;
        fields >> kind >> content >> section >> key >> value >> probes;
        // Names rotate through more files than Wine keeps open, so no case sees another's.
        const std::string path =
            std::string(folder) + "\\corpus" + std::to_string(number % 16) + ".ini";
        const std::string bytes = corpus::unhex(content).value_or("");
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        if (kind == "W") {
            const auto s = corpus::unhex(section), k = corpus::unhex(key), v = corpus::unhex(value);
            WritePrivateProfileStringA(orNull(s), orNull(k), orNull(v), path.c_str());
        }
        std::string answers;
        std::istringstream list(probes);
        for (std::string probe; std::getline(list, probe, ',');) {
            const auto colon = probe.find(':');
            const auto s = corpus::unhex(probe.substr(0, colon)),
                       k = corpus::unhex(probe.substr(colon + 1));
            const DWORD n =
                GetPrivateProfileStringA(orNull(s), orNull(k), "\x01", buffer.data(),
                                         static_cast<DWORD>(buffer.size()), path.c_str());
            // Wine counts the terminating zero of a value cut in a double-byte text.
            const std::string answer(buffer.data(), strnlen(buffer.data(), n));
            answers += (answers.empty() ? "" : " ") +
                       (answer == "\x01" ? std::string("-") : corpus::hex(answer));
        }
        std::cout << answers << '\n';
    }
    for (int n = 0; n < 16; ++n) {
        DeleteFileA((std::string(folder) + "\\corpus" + std::to_string(n) + ".ini").c_str());
    }
    return 0;
}
