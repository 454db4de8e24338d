/*
 * Creates a uniquely named directory under the system temporary path and deletes it, with
 * everything in it, on destruction. readFile and writeFile are binary whole-file helpers that take
 * UTF-8 paths on every platform.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>
#ifdef _WIN32
#include <io.h>
#endif

namespace rotafor::testing {

TempDir::TempDir() {
    // The six X's are the template that mkdtemp or _mktemp_s replaces with unique characters.
    std::string pattern = (std::filesystem::temp_directory_path() / "rotafor-test-XXXXXX").string();
#ifdef _WIN32
    // size()+1 counts the terminating null that _mktemp_s needs. Choosing the name and creating
    // the folder are separate steps, so create_directory returning false (the name already taken)
    // throws.
    if (_mktemp_s(pattern.data(), pattern.size() + 1) != 0 ||
        !std::filesystem::create_directory(pattern)) {
        throw std::runtime_error("cannot create a temporary directory");
    }
#else
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
#endif
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing, and a failed removal is ignored.
    std::filesystem::remove_all(path_, ignored);
}

namespace {

// The tests' paths are UTF-8; Windows' narrow file calls would read them in the ANSI code page.
#ifdef _WIN32
std::filesystem::path pathOf(const std::string& utf8) {
    // Building the path from char8_t makes Windows take the bytes as UTF-8 rather than the ANSI
    // code page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
#else
const std::string& pathOf(const std::string& path) {
    return path;
}
#endif

}  // namespace

std::string readFile(const std::string& path) {
    std::ifstream in(pathOf(path), std::ios::binary);
    // For a missing file the stream fails and the iterators compare equal at once, giving an empty
    // string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& content) {
    // Any existing file is truncated first. Write failures are silent.
    std::ofstream out(pathOf(path), std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace rotafor::testing
