#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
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
// The same for a path, without opening it; a missing file (or a missing folder on its way)
// is Kind::Missing, not an error.
std::error_code statusOf(const std::string& path, Status& status);
// Opens `path` for reading without blocking (a FIFO cannot stop the caller).
int openForReading(const std::string& path, std::error_code& error);
// An error when the existing file may not be written (read-only, another user's).
std::error_code checkWritable(const std::string& path);
// Gives the file the permission bits of the one it replaces (nothing on Windows).
std::error_code keepMode(int fd, unsigned mode);

// Up to `length` bytes from `offset` on (fewer at the end of the file), the descriptor's own
// position left alone where the system allows (pread).
std::error_code readAt(int fd, std::uint64_t offset, std::size_t length, std::string& bytes);

// Which file an open descriptor or a path is and how far it reaches: the device (the volume's
// serial number on Windows) and the inode (the file index), the size, the modification and
// change times. Another file in its place, or the file written, gives another identity.
struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};
std::error_code identityOf(int fd, Identity& identity);
// Links followed; an error when nothing (or a device such as NUL) is there.
std::error_code identityOf(const std::string& path, Identity& identity);
// Whether anything has the name, a link to nothing included.
bool entryExists(const std::string& path);

// Makes the folder and the folders above it that are missing.
std::error_code makeFolders(const std::string& path);
// An error when no file can be made in the folder (a write-protected medium, no right to).
std::error_code checkFolderWritable(const std::string& folder);
// The folder where programs keep a user's data when their own folder cannot hold it: the
// roaming application data folder on Windows, with '/' separators; empty elsewhere, where
// the caller follows XDG.
std::string applicationDataFolder();

// The local time of `seconds` and its offset from UTC in minutes.
std::tm localTime(std::time_t seconds, int& utcOffsetMinutes);

long processId();
bool isProcessRunning(long pid);
// The names in the folder (without "." and ".."), empty when it cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);

}  // namespace rotafor::io::system
