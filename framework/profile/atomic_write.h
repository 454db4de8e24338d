#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace rotafor::profile {

// Replaces the file at `path` with `content` so that a crash or power cut leaves either the
// old or the new file, never a truncated one: a temporary file in the same directory is
// written and synced, then renamed over the old file. An existing file keeps its permissions;
// a file that may not be written is reported, not replaced. The temporary file is named
// "." + file name + ".tmp" + the writer's process id + "-" + a number.
std::error_code writeFileAtomically(const std::string& path, std::string_view content);

// Removes the temporary files that writes of `fileName` in `directory` left behind when their
// writer was killed: those of processes that no longer run and those of this process, so call
// it before this process writes. Returns how many were removed.
int removeLeftoverTemporaryFiles(const std::string& directory, std::string_view fileName);

// Reads the whole file into `content` when it is a regular file of a settings file's size;
// the error says why it could not (no such file: std::errc::no_such_file_or_directory).
std::error_code readWholeFile(const std::string& path, std::string& content);

}  // namespace rotafor::profile
