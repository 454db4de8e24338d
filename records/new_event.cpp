#include "records/new_event.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include "framework/io/regular_file.h"
#include "framework/io/write_steps.h"
#include "framework/profile/atomic_write.h"
#include "records/log_times.h"

namespace rotafor::drawlog {
namespace {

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
    Entry link;
    link.kind = Kind::Link;
    link.time = logTimeText(now);
    std::string previous(kChainStart);
    std::string archivePath;
    if (exists(logPath)) {
        std::string old;
        if (const auto error = io::readRegularFileUntold(logPath, kFileLimit, old)) {
            return error;
        }
        previous = lastCheck(old);
        archivePath = freeArchivePath(directory, now);
        if (const auto error = io::renameFile(logPath, archivePath)) {
            return error;
        }
        link.reason = archivePath.substr(archivePath.rfind('/') + 1);
    }
    chain(link, previous);
    if (const auto error = records.startAfresh(link)) {
        if (!archivePath.empty() && io::renameFile(archivePath, logPath)) {
            done.archivePath = archivePath;
            done.logNotPutBack = true;
        }
        syncDirectory(directory);
        return error;
    }
    done.archivePath = archivePath;
    const std::string freshLog =
        std::string(kByteOrderMark) + std::string(kHeader) + "\r\n" + formatLine(link);
    done.logError = profile::writeFileAtomically(logPath, freshLog);
    syncDirectory(directory);
    return {};
}

}  // namespace rotafor::drawlog
