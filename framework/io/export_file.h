#pragma once

#include <string>
#include <string_view>
#include <system_error>

// A file the operator exports to a place of their choice: written beside the target under a
// temporary name, checked, synced and only then renamed into place, so that a failed export
// leaves the old file as it was and a cut file is never taken for a whole one.
namespace rotafor::io {

// The step of an export that failed: the operator hears which.
enum class ExportStep {
    None,
    Target,   // the target was refused before anything was written
    Write,    // creating or writing the temporary file
    Check,    // the written file is not whole
    Sync,     // waiting until it is on the disk, closing it
    Replace,  // renaming it into the place of the target
};

// Refuses at once a target that is a folder, a FIFO, a socket or a device, or whose folder is
// missing (std::errc::no_such_file_or_directory) or no folder.
std::error_code checkExportTarget(const std::string& target);

class ExportFile {
public:
    explicit ExportFile(std::string target);
    ~ExportFile();  // removes the temporary file unless it was put in place
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Checks the target and creates the temporary file beside it.
    std::error_code open();
    const std::string& temporaryPath() const { return temporary_; }
    const std::string& target() const { return target_; }

    // Appends bytes to the temporary file, counting them.
    std::error_code write(std::string_view bytes);

    // For a writer that writes the temporary file by its name (a library): closes the
    // descriptor this object holds, so that bytes are not counted by it.
    void handOver();

    // Checks that the temporary file holds every byte written through write() (when any
    // were) and ends with `end` within its last `endWindow` bytes; syncs, closes and renames
    // it into place and syncs the folder.
    std::error_code commit(std::string_view end, std::size_t endWindow);

    ExportStep failedStep() const { return failed_; }

private:
    std::error_code fail(ExportStep step, std::error_code error);

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    unsigned long long written_ = 0;
    bool counted_ = true;
    bool placed_ = false;
    ExportStep failed_ = ExportStep::None;
};

}  // namespace rotafor::io
