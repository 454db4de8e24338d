/*
 * Each step of writing a data file runs its system call unless a process-wide test hook returns a
 * non-zero errno for that step, in which case the step reports that error instead. The hook lives
 * in a function-local static guarded by a mutex. injectedFailure copies the hook under the lock
 * and calls it after releasing it, so a hook may itself call setWriteStepHook without deadlocking.
 */
#include "framework/io/write_steps.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <unistd.h>

#include "framework/io/system_calls.h"

namespace rotafor::io {
namespace {

std::mutex& hookMutex() {
    static std::mutex mutex;
    return mutex;
}

WriteStepHook& hookFunction() {
    static WriteStepHook hook;
    return hook;
}

std::error_code errorOf(int number) {
    return {number, std::generic_category()};
}

std::error_code lastError() {
    return errorOf(errno);
}

}  // namespace

std::error_code writeBytes(int fd, std::string_view bytes) {
    // Each pass writes one chunk and drops what was written, so a short write is simply continued:
    // if 10 of 30 bytes go through, the next pass writes the remaining 20.
    while (!bytes.empty()) {
        // At most 1 GiB a call: Windows' write takes an unsigned int.
        const auto chunk = static_cast<unsigned>(std::min<size_t>(bytes.size(), size_t{1} << 30));
        const auto written = ::write(fd, bytes.data(), chunk);
        if (written < 0) {
            // An interrupted call retries with the same bytes, since nothing was dropped.
            if (errno == EINTR) {
                continue;
            }
            return lastError();
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

void setWriteStepHook(WriteStepHook hook) {
    const std::lock_guard lock(hookMutex());
    hookFunction() = std::move(hook);
}

int injectedFailure(WriteStep step, const std::string& path) {
    WriteStepHook hook;
    {
        const std::lock_guard lock(hookMutex());
        hook = hookFunction();
    }
    return hook ? hook(step, path) : 0;
}

std::error_code writeAllBytes(int fd, std::string_view bytes, const std::string& path) {
    // Half the bytes really reach the file before the error, so tests see a partly written file: 9
    // bytes leave 4 written.
    if (const int failure = injectedFailure(WriteStep::Write, path)) {
        (void)writeBytes(fd, bytes.substr(0, bytes.size() / 2));
        return errorOf(failure);
    }
    return writeBytes(fd, bytes);
}

int openForWriting(const std::string& path, int flags, unsigned mode, std::error_code& error) {
    if (const int failure = injectedFailure(WriteStep::Open, path)) {
        error = errorOf(failure);
        return -1;
    }
    return system::openFile(path, flags, mode, error);
}

std::error_code syncFile(int fd, const std::string& path) {
    if (const int failure = injectedFailure(WriteStep::Sync, path)) {
        return errorOf(failure);
    }
    return system::syncFile(fd);
}

std::error_code closeFile(int fd, const std::string& path) {
    // The descriptor is still closed, so an injected failure does not leave it open.
    if (const int failure = injectedFailure(WriteStep::Close, path)) {
        (void)system::closeFile(fd);
        return errorOf(failure);
    }
    return system::closeFile(fd);
}

std::error_code renameFile(const std::string& from, const std::string& to) {
    // The hook is given the target path rather than the temporary file's path.
    if (const int failure = injectedFailure(WriteStep::Rename, to)) {
        return errorOf(failure);
    }
    return system::renameFile(from, to);
}

std::error_code syncFolder(const std::string& folder) {
    if (const int failure = injectedFailure(WriteStep::SyncFolder, folder)) {
        return errorOf(failure);
    }
    return system::syncFolder(folder);
}

}  // namespace rotafor::io
