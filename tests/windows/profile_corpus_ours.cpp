// Runs the profile corpus (see profile_corpus.py) through Rotafor's own profile rules and
// prints what profile_corpus_windows.exe prints for the Windows API, line for line. A file
// that starts with a byte order mark holds UTF-8: names go in, and values come out, in GBK,
// as Rotafor's settings store converts them.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "framework/profile/profile_file.h"
#include "framework/text/gbk.h"
#include "tests/windows/corpus_format.h"

int main(int argc, char** argv) {
    using namespace rotafor;
    const std::string path =
        (argc > 1 ? std::string(argv[1]) : std::string("/tmp")) + "/profile_corpus_ours.ini";
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        std::string kind, content, section, key, value, probes;
        fields >> kind >> content >> section >> key >> value >> probes;
        const std::string bytes = corpus::unhex(content).value_or("");
        const bool utf8 = profile::startsWithByteOrderMark(bytes);
        const auto in = [&](const std::optional<std::string>& s) {
            return s && utf8 ? std::optional(text::gbkToUtf8(*s)) : s;
        };
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        if (kind == "W") {
            const auto s = in(corpus::unhex(section)), k = in(corpus::unhex(key)),
                       v = in(corpus::unhex(value));
            (void)profile::writeItem(path, s.value_or(""), k, v);
        }
        std::string answers;
        std::istringstream list(probes);
        for (std::string probe; std::getline(list, probe, ',');) {
            const auto colon = probe.find(':');
            const auto s = in(corpus::unhex(probe.substr(0, colon)));
            const auto k = in(corpus::unhex(probe.substr(colon + 1)));
            std::string answer = profile::readItem(path, s.value_or(""), k.value_or(""), "\x01");
            if (utf8 && answer != "\x01") {
                answer = text::utf8ToGbk(answer);
            }
            answers += (answers.empty() ? "" : " ") +
                       (answer == "\x01" ? std::string("-") : corpus::hex(answer));
        }
        std::cout << answers << '\n';
    }
    std::filesystem::remove(path);
    return 0;
}
