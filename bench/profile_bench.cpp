// One read and one write of a key in a settings file of 1,000 keys.
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "framework/profile/profile_file.h"

namespace {

// Creates a temporary folder holding config.a, with one [zbt] section of 1000 CRLF-ended keys. The
// folder is removed on destruction.
class LargeSettingsFile {
public:
    LargeSettingsFile() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rotafor-bench-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX inside the string's buffer, so pattern must stay writable.
        directory = mkdtemp(pattern.data());
        path = directory + "/config.a";
        std::ofstream out(path, std::ios::binary);
        out << "[zbt]\r\n";
        for (int i = 0; i < 1000; ++i) {
            out << "key" << i << "=value number " << i << "\r\n";
        }
    }
    ~LargeSettingsFile() { std::filesystem::remove_all(directory); }

    std::string directory;
    std::string path;
};

void ReadKeyOf1000(benchmark::State& state) {
    LargeSettingsFile file;
    for (auto _ : state) {
        // key999 is the last of the 1000 keys in the file.
        benchmark::DoNotOptimize(rotafor::profile::readItem(file.path, "zbt", "key999"));
    }
}
BENCHMARK(ReadKeyOf1000);

void WriteKeyOf1000(benchmark::State& state) {
    LargeSettingsFile file;
    int n = 0;
    for (auto _ : state) {
        // Each iteration writes a different value, so every write changes the file.
        const auto error =
            rotafor::profile::writeItem(file.path, "zbt", "key500", std::to_string(++n));
        if (error) {
            state.SkipWithError(error.message().c_str());
        }
    }
}
// Real time includes time spent waiting on the file system, which CPU time leaves out.
BENCHMARK(WriteKeyOf1000)->UseRealTime();

}  // namespace
