#include "framework/io/export_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include "framework/io/regular_file.h"
#include "framework/io/write_steps.h"

namespace rotafor::io {
namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// ".报告.pdf.export-1234-0" beside "报告.pdf".
std::string temporaryNameFor(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    const auto slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + ".export-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

}  // namespace

std::error_code checkExportTarget(const std::string& target) {
    struct stat info {};
    const std::string folder = folderOf(target);
    if (::stat(folder.c_str(), &info) != 0) {
        return lastError();
    }
    if (!S_ISDIR(info.st_mode)) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    if (::stat(target.c_str(), &info) != 0) {
        return errno == ENOENT ? std::error_code() : lastError();
    }
    if (S_ISDIR(info.st_mode)) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (!S_ISREG(info.st_mode)) {
        return FileRefusal::NotRegularFile;
    }
    if (::access(target.c_str(), W_OK) != 0) {
        return lastError();
    }
    return {};
}

ExportFile::ExportFile(std::string target) : target_(std::move(target)) {}

ExportFile::~ExportFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!placed_ && !temporary_.empty()) {
        ::unlink(temporary_.c_str());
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
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = temporaryNameFor(target_);
        fd_ = openForWriting(temporary_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666,
                             error);
        if (fd_ < 0 && error != std::errc::file_exists) {
            break;
        }
    }
    if (fd_ < 0) {
        temporary_.clear();
        return fail(ExportStep::Write, error);
    }
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0) {
        (void)::fchmod(fd_, existing.st_mode & 0777);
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
    written_ += bytes.size();
    return {};
}

void ExportFile::handOver() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    counted_ = false;
}

std::error_code ExportFile::commit(std::string_view end, std::size_t endWindow) {
    if (fd_ < 0) {
        fd_ = ::open(temporary_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            return fail(ExportStep::Check, lastError());
        }
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return fail(ExportStep::Check, lastError());
    }
    const auto size = static_cast<unsigned long long>(std::max<off_t>(info.st_size, 0));
    if (!S_ISREG(info.st_mode) || (counted_ && size != written_) || size < end.size()) {
        return fail(ExportStep::Check, FileRefusal::Incomplete);
    }
    const std::size_t window = static_cast<std::size_t>(
        std::min<unsigned long long>(size, std::max(endWindow, end.size())));
    std::string tail(window, '\0');
    const ssize_t got = ::pread(fd_, tail.data(), window, static_cast<off_t>(size - window));
    if (got < 0) {
        return fail(ExportStep::Check, lastError());
    }
    tail.resize(static_cast<std::size_t>(got));
    if (tail.find(end) == std::string::npos) {
        return fail(ExportStep::Check, FileRefusal::Incomplete);
    }
    if (const auto error = syncFile(fd_, temporary_)) {
        return fail(ExportStep::Sync, error);
    }
    const int fd = fd_;
    fd_ = -1;
    if (const auto error = closeFile(fd, temporary_)) {
        return fail(ExportStep::Sync, error);
    }
    // The target may have become a folder or a FIFO while the export ran.
    if (const auto error = checkExportTarget(target_)) {
        return fail(ExportStep::Target, error);
    }
    if (const auto error = renameFile(temporary_, target_)) {
        return fail(ExportStep::Replace, error);
    }
    placed_ = true;
    (void)syncFolder(folderOf(target_));
    return {};
}

}  // namespace rotafor::io
