#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <system_error>
#include <type_traits>

// Reading data files that come from anywhere: a FIFO, a device or an endless file in place
// of a data file must neither block the program nor fill its memory.
namespace rotafor::io {

// No real settings or results file comes near this size.
inline constexpr std::size_t kProfileFileLimit = std::size_t{16} << 20;
// No real picture or music file comes near this size.
inline constexpr std::size_t kMediaFileLimit = std::size_t{256} << 20;

enum class FileRefusal {
    NotRegularFile = 1,  // a FIFO, socket or device
    TooLarge,            // more bytes than the limit
    Incomplete,          // a file just written does not hold what was written
};
const std::error_category& fileRefusalCategory();
std::error_code make_error_code(FileRefusal refusal);

// True for the errors that only say the file is not there (reading it gives the default).
bool isMissingFile(std::error_code error);

// The whole file at `path` (the system's bytes), read only when it is a regular file of at
// most `limit` bytes. The file is opened without blocking, so a FIFO cannot stop the
// caller. A directory gives std::errc::is_a_directory. Every failure except a missing file
// is also told to the ignored-file listener.
std::error_code readRegularFile(const std::string& path, std::size_t limit, std::string& content);

// The same, telling nobody: for a caller that tells the operator itself what a file it could
// not read means.
std::error_code readRegularFileUntold(const std::string& path, std::size_t limit,
                                      std::string& content);

// Opens the file at `path` for reading when it is a regular file of at most `limit` bytes,
// without blocking; the caller closes the descriptor. -1 and the reason otherwise (told to
// the ignored-file listener unless the file is missing).
int openRegularFile(const std::string& path, std::size_t limit, std::error_code& error);

// Opens the file `name` in the folder open as `folder` for reading, like openRegularFile(), but
// never through a symbolic link (the link itself is refused) and telling nobody: for files the
// program keeps for itself, which no one else has a reason to put there.
int openOwnRegularFileAt(int folder, const std::string& name, std::size_t limit,
                         std::error_code& error);

// Hears of every existing file that was not read, with the reason. Called on the reading
// thread; the listener must be safe to call from any thread. An empty function removes it.
using IgnoredFileListener = std::function<void(const std::string& path, std::error_code reason)>;
void setIgnoredFileListener(IgnoredFileListener listener);
void reportIgnoredFile(const std::string& path, std::error_code reason);

}  // namespace rotafor::io

template <>
struct std::is_error_code_enum<rotafor::io::FileRefusal> : std::true_type {};
