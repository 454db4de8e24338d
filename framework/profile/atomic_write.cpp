/*
 * Replaces a file by creating a uniquely named temporary beside it, writing and syncing it,
 * renaming it over the target and then syncing the folder. Temporary names carry the writer's
 * process id, so removeLeftoverTemporaryFiles can tell the files of writers that are gone from
 * files still being written.
 */
#include "framework/profile/atomic_write.h"

#include <atomic>
#include <charconv>

#include "framework/io/regular_file.h"
#include "framework/io/system_calls.h"
#include "framework/io/write_steps.h"

namespace rotafor::profile {
namespace {

// Examples: "a.ini" gives ".", "/a.ini" gives "/", and "/x/a.ini" gives "/x".
std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Example: "/x/a.ini" in process 42 with the counter at 0 gives "/x/.a.ini.tmp42-0"; the
    // counter keeps the names of threads in one process apart.
    return dir + "." + name + ".tmp" + std::to_string(io::system::processId()) + "-" +
           std::to_string(counter.fetch_add(1));
}

// The writer's process id in a temporary name made by temporaryNameFor, or 0 when `entry`
// is not one for `fileName`.
long writerOfTemporaryFile(std::string_view entry, std::string_view fileName) {
    std::string prefix(".");
    prefix.append(fileName).append(".tmp");
    if (entry.substr(0, prefix.size()) != prefix) {
        return 0;
    }
    entry.remove_prefix(prefix.size());
    long pid = 0;
    const auto [afterPid, pidError] =
        std::from_chars(entry.data(), entry.data() + entry.size(), pid);
    // Example: ".a.ini.tmp42-0" gives 42, while ".a.ini.tmp42", ".a.ini.tmp-1-0" and
    // ".a.ini.tmp42-0x" give 0, so only names in temporaryNameFor's exact form are touched.
    if (pidError != std::errc() || pid <= 0 || afterPid == entry.data() + entry.size() ||
        *afterPid != '-') {
        return 0;
    }
    const char* const numberEnd = entry.data() + entry.size();
    unsigned number = 0;
    const auto [afterNumber, numberError] = std::from_chars(afterPid + 1, numberEnd, number);
    return numberError == std::errc() && afterNumber == numberEnd ? pid : 0;
}

}  // namespace

int removeLeftoverTemporaryFiles(const std::string& directory, std::string_view fileName) {
    int removed = 0;
    for (const std::string& entry : io::system::folderEntries(directory)) {
        const long writer = writerOfTemporaryFile(entry, fileName);
        // A file of another process that is still running may be in use, so it is kept.
        if (writer == 0 ||
            (writer != io::system::processId() && io::system::isProcessRunning(writer))) {
            continue;
        }
        if (!io::system::removeFile(directory + "/" + entry)) {
            ++removed;
        }
    }
    return removed;
}

std::error_code writeFileAtomically(const std::string& path, std::string_view content) {
    io::system::Status existing;
    (void)io::system::statusOf(path, existing);
    const bool exists = existing.kind != io::system::Kind::Missing;
    if (exists) {
        if (const auto error = io::system::checkWritable(path)) {
            return error;
        }
    }
    if (existing.kind == io::system::Kind::Directory) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (existing.kind == io::system::Kind::Other) {
        return io::FileRefusal::NotRegularFile;  // a FIFO or device is never replaced
    }

    std::string temp;
    int fd = -1;
    std::error_code error;
    // O_EXCL refuses an existing name, so only that error leads to a new name; any other error
    // ends the write at once, and after 100 taken names the last error is returned.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = temporaryNameFor(path);
        fd = io::openForWriting(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666, error);
        if (fd < 0 && error != std::errc::file_exists) {
            return error;
        }
    }
    if (fd < 0) {
        return error;
    }

    error = io::writeAllBytes(fd, content, temp);
    if (!error && exists) {
        // The temporary gets the old file's mode before the rename, so the replaced file keeps its
        // permissions.
        error = io::system::keepMode(fd, existing.mode);
    }
    if (!error) {
        // Syncing before the rename means the file's name never points at data that has not yet
        // reached the disk.
        error = io::syncFile(fd, temp);
    }
    // A failed close is reported only when no earlier step failed, so the first error is the one
    // returned.
    if (const auto closed = io::closeFile(fd, temp); closed && !error) {
        error = closed;
    }
    if (!error) {
        error = io::renameFile(temp, path);
    }
    if (error) {
        (void)io::system::removeFile(temp);
        return error;
    }
    // The new contents are in place; a folder that cannot be synced does not undo that.
    (void)io::syncFolder(directoryOf(path));
    return {};
}

std::error_code readWholeFile(const std::string& path, std::string& content) {
    return io::readRegularFile(path, io::kProfileFileLimit, content);
}

}  // namespace rotafor::profile
