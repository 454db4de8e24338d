#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

// Every write of a data file goes through these steps, so that tests can fail any one of them
// (a full disk, a failing disk) or stop the process at it (a power cut).
namespace rotafor::io {

enum class WriteStep {
    Open,        // creating or opening the file (or a temporary file beside it)
    Write,       // writing its bytes
    Sync,        // waiting until they are on the disk
    Close,       // closing it
    Rename,      // putting a temporary file in the place of the file
    SyncFolder,  // waiting until the folder's entry is on the disk
};

// Called before each step with the step and the path written; a non-zero errno makes the
// step fail as the system would (a failing Write first writes half of its bytes, as a disk
// that fills up does). No hook: every step is done.
using WriteStepHook = std::function<int(WriteStep step, const std::string& path)>;
void setWriteStepHook(WriteStepHook hook);

// The errno the hook gives for this step, 0 when there is no hook or it lets the step run.
int injectedFailure(WriteStep step, const std::string& path);

// write(2) until every byte is written, with no step of its own: for files the program keeps
// for itself (a cache), which no fault test is about.
std::error_code writeBytes(int fd, std::string_view bytes);
// write(2) until every byte is written, through the Write step.
std::error_code writeAllBytes(int fd, std::string_view bytes, const std::string& path);
// open(2), fsync(2), close(2) and rename(2) through their steps; the error says why.
int openForWriting(const std::string& path, int flags, unsigned mode, std::error_code& error);
std::error_code syncFile(int fd, const std::string& path);
std::error_code closeFile(int fd, const std::string& path);
std::error_code renameFile(const std::string& from, const std::string& to);
std::error_code syncFolder(const std::string& folder);

}  // namespace rotafor::io
