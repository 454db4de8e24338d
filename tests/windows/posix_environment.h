#pragma once
// The POSIX calls the core tests make, for the tests built with MinGW: its C library has only
// _putenv_s for the environment, and its file calls take paths in the ANSI code page, while
// the tests' paths are UTF-8 (Chinese names). These take UTF-8 through wide-character calls.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <direct.h>
#include <filesystem>
#include <io.h>
#include <string>
#include <unistd.h>

#include <sys/stat.h>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name) != nullptr) {
        return 0;
    }
    return _putenv_s(name, value);
}

inline int unsetenv(const char* name) {
    return _putenv_s(name, "");
}

inline std::filesystem::path posix_path(const char* utf8) {
    const std::string bytes(utf8);
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
}

inline int posix_result(const std::error_code& error) {
    errno = error.value();
    return error ? -1 : 0;
}

// Windows has no root who writes read-only files.
inline unsigned geteuid() {
    return 1000;
}

inline int posix_rename(const char* from, const char* to) {
    std::error_code error;
    std::filesystem::rename(posix_path(from), posix_path(to), error);
    return posix_result(error);
}

inline int posix_mkdir(const char* path, unsigned) {
    return _wmkdir(posix_path(path).c_str());
}

inline int posix_rmdir(const char* path) {
    return _wrmdir(posix_path(path).c_str());
}

// Only the write bit means something: the file's read-only attribute.
inline int posix_chmod(const char* path, unsigned mode) {
    return _wchmod(posix_path(path).c_str(), (mode & 0200) ? _S_IREAD | _S_IWRITE : _S_IREAD);
}

inline int posix_truncate(const char* path, long long size) {
    std::error_code error;
    std::filesystem::resize_file(posix_path(path), static_cast<std::uintmax_t>(size), error);
    return posix_result(error);
}

// Windows has no FIFOs, and its links need rights a test cannot count on.
inline int mkfifo(const char*, unsigned) {
    errno = ENOSYS;
    return -1;
}

inline int symlink(const char*, const char*) {
    errno = ENOSYS;
    return -1;
}

#define rename(from, to) posix_rename(from, to)
#define mkdir(path, mode) posix_mkdir(path, mode)
#define rmdir(path) posix_rmdir(path)
#define chmod(path, mode) posix_chmod(path, mode)
#define truncate(path, size) posix_truncate(path, size)
