#include "records/new_event.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include "framework/profile/atomic_write.h"

namespace rotafor::drawlog {
namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// A name no file has yet: a second new event within the same second gets "-2", and so on.
std::string freeArchivePath(const std::string& directory, const LocalTime& now) {
    const std::string name = archiveFileName(now);
    const std::string stem = name.substr(0, name.size() - 4);  // without ".csv"
    std::string path = directory + "/" + name;
    for (int n = 2; exists(path); ++n) {
        path = directory + "/" + stem + "-" + std::to_string(n) + ".csv";
    }
    return path;
}

void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::string archiveFileName(const LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "-%04d%02d%02d-%02d%02d%02d.csv", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    std::string name(kFileName);
    return name.substr(0, name.size() - 4) + text;
}

std::error_code startNewEvent(settings::LoggedDrawRecords& records, const LocalTime& now,
                              NewEvent& done) {
    done = {};
    const settings::SettingsStore& store = records.settings();
    const std::string directory = store.dataDirectory();
    const std::string logPath = records.logPath();

    if (const auto error = records.reconcile().logError) {
        return error;
    }
    std::string results;
    const std::error_code resultsError = profile::readWholeFile(store.resultsPath(), results);
    const bool resultsExisted = !resultsError;
    if (resultsError && resultsError != std::errc::no_such_file_or_directory) {
        return resultsError;
    }

    std::string archivePath;
    if (exists(logPath)) {
        archivePath = freeArchivePath(directory, now);
        if (::rename(logPath.c_str(), archivePath.c_str()) != 0) {
            return lastError();
        }
    }
    auto putBack = [&] {
        if (resultsExisted) {
            profile::writeFileAtomically(store.resultsPath(), results);
        } else {
            std::remove(store.resultsPath().c_str());
        }
        if (!archivePath.empty()) {
            ::rename(archivePath.c_str(), logPath.c_str());
        }
        syncDirectory(directory);
    };
    if (const auto error = records.startAfresh()) {
        putBack();
        return error;
    }
    const std::string freshLog = std::string(kByteOrderMark) + std::string(kHeader) + "\r\n";
    if (const auto error = profile::writeFileAtomically(logPath, freshLog)) {
        putBack();
        return error;
    }
    syncDirectory(directory);
    done.archivePath = archivePath;
    return {};
}

}  // namespace rotafor::drawlog
