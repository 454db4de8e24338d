#pragma once

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <vector>

// The few file-system calls under framework/io and framework/profile, for POSIX
// (system_calls_posix.cpp) and for Windows (system_calls_windows.cpp, wide-character calls
// on UTF-8 paths). Descriptors are the C library's on both.
#ifdef _WIN32
// Flags that only mean something to POSIX systems: nothing on Windows, where opening never
// blocks on a FIFO nor takes a terminal, and handles are not inherited by default.
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#endif

namespace rotafor::io::system {

// open(2): a descriptor, or -1 with the reason.
int openFile(const std::string& path, int flags, unsigned mode, std::error_code& error);
std::error_code syncFile(int fd);
std::error_code closeFile(int fd);
// Puts `from` in the place of `to`, replacing it (on Windows with write-through).
std::error_code renameFile(const std::string& from, const std::string& to);
std::error_code syncFolder(const std::string& folder);
std::error_code removeFile(const std::string& path);

enum class Kind { Missing, Regular, Directory, Other };
struct Status {
    Kind kind = Kind::Missing;
    std::uint64_t size = 0;
    unsigned mode = 0;  // POSIX permission bits (0 on Windows)
};
// What the open descriptor is: a regular file, a folder, or something else (a FIFO, a
// device such as CON or NUL).
std::error_code statusOf(int fd, Status& status);
// The same for a path, without opening it; a missing file is Kind::Missing, not an error.
std::error_code statusOf(const std::string& path, Status& status);
// Opens `path` for reading without blocking (a FIFO cannot stop the caller).
int openForReading(const std::string& path, std::error_code& error);
// An error when the existing file may not be written (read-only, another user's).
std::error_code checkWritable(const std::string& path);
// Gives the file the permission bits of the one it replaces (nothing on Windows).
std::error_code keepMode(int fd, unsigned mode);

long processId();
bool isProcessRunning(long pid);
// The names in the folder (without "." and ".."), empty when it cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);

}  // namespace rotafor::io::system
