/*
 * Writes an export through a hidden temporary file beside the target and moves it into place only
 * after checks. open checks the target, creates the temporary exclusively and copies the
 * permission bits of an existing target; write appends and counts the bytes. commit reopens the
 * temporary if handOver closed it, checks its size and that end appears near its tail, syncs and
 * closes it, checks the target again and renames over it. failed_ records the step of the last
 * failure, and the destructor removes a temporary that was never placed.
 */
#include "framework/io/export_file.h"

#include <algorithm>
#include <atomic>

#include "framework/io/regular_file.h"
#include "framework/io/system_calls.h"
#include "framework/io/write_steps.h"

namespace rotafor::io {
namespace {

// Windows also takes '\\' between folders; POSIX names may hold it.
#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

// Folder part of a path: "a/b.txt" gives "a", "/b.txt" gives "/", and a bare name gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of(kSeparators);
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// ".报告.pdf.export-1234-0" beside "报告.pdf".
std::string temporaryNameFor(const std::string& target) {
    // The process id and a counter keep names apart across processes and across exports of one
    // process; the counter is atomic so concurrent exports still differ.
    static std::atomic<unsigned> counter{0};
    const auto slash = target.find_last_of(kSeparators);
    // The folder keeps its trailing separator, or is empty for a bare name.
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + ".export-" + std::to_string(system::processId()) + "-" +
           std::to_string(counter.fetch_add(1));
}

}  // namespace

// The folder is checked first, so a missing folder is reported as such rather than as a missing
// target. A missing target is accepted; an existing one must be a writable regular file.
std::error_code checkExportTarget(const std::string& target) {
    system::Status status;
    if (const auto error = system::statusOf(folderOf(target), status)) {
        return error;
    }
    if (status.kind == system::Kind::Missing) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (status.kind != system::Kind::Directory) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    if (const auto error = system::statusOf(target, status)) {
        return error;
    }
    switch (status.kind) {
        case system::Kind::Missing:
            return {};
        case system::Kind::Directory:
            return std::make_error_code(std::errc::is_a_directory);
        case system::Kind::Other:
            // Anything neither a folder nor a regular file is refused.
            return FileRefusal::NotRegularFile;
        case system::Kind::Regular:
            break;
    }
    return system::checkWritable(target);
}

ExportFile::ExportFile(std::string target) : target_(std::move(target)) {}

ExportFile::~ExportFile() {
    if (fd_ >= 0) {
        (void)system::closeFile(fd_);
    }
    if (!placed_ && !temporary_.empty()) {
        (void)system::removeFile(temporary_);
    }
}

std::error_code ExportFile::fail(ExportStep step, std::error_code error) {
    failed_ = step;
    return error;
}

std::error_code ExportFile::open() {
    if (const auto error = checkExportTarget(target_)) {
        return fail(ExportStep::Target, error);
    }
    std::error_code error;
    // Up to 100 names are tried; only "file exists" moves on to the next counter value, and any
    // other error stops at once.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = temporaryNameFor(target_);
        // O_EXCL and O_NOFOLLOW refuse an existing file or a link at the temporary name.
        fd_ = openForWriting(temporary_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666,
                             error);
        if (fd_ < 0 && error != std::errc::file_exists) {
            break;
        }
    }
    if (fd_ < 0) {
        // Cleared so the destructor does not remove a file this object did not create.
        temporary_.clear();
        return fail(ExportStep::Write, error);
    }
    system::Status existing;
    // The permission bits of a target that already exists carry over to the replacement; failing
    // to read or set them is ignored.
    if (!system::statusOf(target_, existing) && existing.kind == system::Kind::Regular) {
        (void)system::keepMode(fd_, existing.mode & 0777);
    }
    return {};
}

std::error_code ExportFile::write(std::string_view bytes) {
    if (fd_ < 0) {
        return fail(ExportStep::Write, std::make_error_code(std::errc::bad_file_descriptor));
    }
    if (const auto error = writeAllBytes(fd_, bytes, temporary_)) {
        return fail(ExportStep::Write, error);
    }
    // commit compares the file size with this total while counted_ is set.
    written_ += bytes.size();
    return {};
}

void ExportFile::handOver() {
    if (fd_ >= 0) {
        (void)system::closeFile(fd_);
        fd_ = -1;
    }
    // With counted_ cleared, commit skips the size check against written_ and reopens the
    // temporary read-only.
    counted_ = false;
}

std::error_code ExportFile::commit(std::string_view end, std::size_t endWindow) {
    if (fd_ < 0) {
        std::error_code error;
        fd_ =
            system::openFile(temporary_, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, error);
        if (fd_ < 0) {
            return fail(ExportStep::Check, error);
        }
    }
    system::Status status;
    if (const auto error = system::statusOf(fd_, status)) {
        return fail(ExportStep::Check, error);
    }
    const unsigned long long size = status.size;
    // Incomplete when the temporary is not a regular file, when a counted size differs from
    // written_, or when it is too short to hold end.
    if (status.kind != system::Kind::Regular || (counted_ && size != written_) ||
        size < end.size()) {
        return fail(ExportStep::Check, FileRefusal::Incomplete);
    }
    // The larger of endWindow and end's size, capped at the file size: size 1000, endWindow 64 and
    // a 10-byte end read 64 bytes from offset 936.
    const std::size_t window = static_cast<std::size_t>(
        std::min<unsigned long long>(size, std::max(endWindow, end.size())));
    std::string tail;
    if (const auto error = system::readAt(fd_, size - window, window, tail)) {
        return fail(ExportStep::Check, error);
    }
    if (tail.find(end) == std::string::npos) {
        return fail(ExportStep::Check, FileRefusal::Incomplete);
    }
    if (const auto error = syncFile(fd_, temporary_)) {
        return fail(ExportStep::Sync, error);
    }
    // fd_ is cleared before closing, so a failed close is not followed by a second close in the
    // destructor.
    const int fd = fd_;
    fd_ = -1;
    if (const auto error = closeFile(fd, temporary_)) {
        return fail(ExportStep::Sync, error);
    }
    // The target may have become a folder or a FIFO while the export ran.
    if (const auto error = checkExportTarget(target_)) {
        return fail(ExportStep::Target, error);
    }
    // The rename replaces the target in one step; until it succeeds the old target stays as it
    // was, and the destructor removes the temporary.
    if (const auto error = renameFile(temporary_, target_)) {
        return fail(ExportStep::Replace, error);
    }
    placed_ = true;
    (void)syncFolder(folderOf(target_));
    return {};
}

}  // namespace rotafor::io
