#include "records/new_event.h"

#include <cstdio>

#include "framework/io/regular_file.h"
#include "framework/io/system_calls.h"
#include "framework/io/write_steps.h"
#include "framework/profile/atomic_write.h"
#include "records/log_times.h"

namespace rotafor::drawlog {
namespace {

bool exists(const std::string& path) {
    return io::system::entryExists(path);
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

// The new event's log, beside the log until it takes the log's place.
// Its first line is `link`.
std::error_code writeFreshLog(const std::string& path, const Entry& link) {
    const std::string content =
        std::string(kByteOrderMark) + std::string(kHeader) + "\r\n" + formatLine(link);
    std::error_code error;
    const int fd = io::openForWriting(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                                      0644, error);
    if (fd < 0) {
        return error;
    }
    error = io::writeAllBytes(fd, content, path);
    if (!error) {
        error = io::syncFile(fd, path);
    }
    if (const auto closed = io::closeFile(fd, path); closed && !error) {
        error = closed;
    }
    return error;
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
    const std::string freshPath = records.freshLogPath();

    if (const auto error = records.reconcile().logError) {
        // A log too large to be read still takes the lines it lacks before it is put aside.
        if (error != io::FileRefusal::TooLarge) {
            return error;
        }
        if (const auto unread = records.writeWaitingLinesUnread()) {
            return unread;
        }
    }
    std::string results;
    const std::error_code resultsError = profile::readWholeFile(store.resultsPath(), results);
    const bool resultsExisted = !resultsError;
    if (resultsError && resultsError != std::errc::no_such_file_or_directory) {
        return resultsError;
    }

    // The fresh log is made beside the log first, starting with the 接续 line that chains from
    // the old log's last line; then ONE write of the results file switches to the new event
    // (counts 0, and which log is to be put aside under which name); then the old log is
    // renamed and the fresh one takes its place. A kill before the switch leaves the old event
    // (the fresh log is removed at the next start), a kill after it the new one (the next
    // start completes the renames).
    const auto oldLog = markOf(logPath);
    std::string archivePath;
    Entry link;
    link.kind = Kind::Link;
    link.time = logTimeText(now);
    std::string previous(kChainStart);
    if (oldLog) {
        archivePath = freeArchivePath(directory, now);
        std::string tail;
        if (const auto error = readTail(logPath, kChainSearchLength, tail)) {
            return error;
        }
        previous = lastCheck(tail);
        link.reason = archivePath.substr(directory.size() + 1);
    }
    chain(link, previous);
    if (const auto error = writeFreshLog(freshPath, link)) {
        (void)io::system::removeFile(freshPath);
        return error;
    }
    const std::string archiveName = link.reason;
    if (const auto error = records.startAfresh(oldLog.value_or(FileMark{}), archiveName)) {
        (void)io::system::removeFile(freshPath);
        return error;
    }
    if (const auto error = records.finishNewEvent()) {
        // Put back what the switch changed, so that the old event goes on whole; what cannot
        // be put back is completed before the next action.
        const auto isOldLog = [&oldLog](const std::string& path) {
            const auto mark = markOf(path);
            return mark && oldLog && mark->device == oldLog->device && mark->inode == oldLog->inode;
        };
        if (!isOldLog(logPath) && (!oldLog || isOldLog(archivePath))) {
            (void)io::system::renameFile(logPath, freshPath);  // the fresh log steps back
            if (oldLog) {
                (void)io::system::renameFile(archivePath, logPath);
            }
        }
        bool oldEventBack = false;
        if (oldLog ? isOldLog(logPath) : !exists(logPath)) {
            const auto restored = resultsExisted
                                      ? profile::writeFileAtomically(store.resultsPath(), results)
                                      : io::system::removeFile(store.resultsPath());
            if (!restored) {
                (void)io::system::removeFile(freshPath);
                oldEventBack = true;
            }
        }
        (void)io::syncFolder(directory);
        if (oldEventBack) {
            return error;
        }
        // The switch stands: the new event has begun, and its logs are put in place before
        // the next action or at the next start.
        done.archivePath = archivePath;
        done.logError = error;
        return {};
    }
    done.archivePath = archivePath;
    return {};
}

}  // namespace rotafor::drawlog
