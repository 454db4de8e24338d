/*
 * Replays a draw log and writes a report: it picks the log's path, takes the stored win counts
 * only when that path is the data folder's own log, reads the roster in the log's folder so that
 * people rounds can be drawn again, and turns the outcome into an exit code.
 */
#include "app/verify_command.h"

#include <sys/stat.h>

#include "framework/files/failure_reason.h"
#include "framework/files/files.h"
#include "records/log_verifier.h"
#include "records/roster/roster_file.h"
#include "records/settings_store.h"

namespace rotafor {
namespace {

// Compares device and inode, so two spellings of one path still match; if either stat fails, the
// files count as different.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

int verifyLogCommand(const std::string& dataDirectory, const std::string& file, std::string& out) {
    const settings::SettingsStore store(dataDirectory);
    const std::string ownLog = dataDirectory + "/" + std::string(drawlog::kFileName);
    const std::string path = file.empty() ? ownLog : file;
    std::optional<std::array<double, draw::kSlotCount>> counts;
    if (file.empty() || sameFile(path, ownLog)) {
        counts = store.winCounts();
    }
    // The rounds of a draw of people are drawn again from the roster beside the log.
    const std::size_t slash = path.rfind('/');
    // "log.txt" gives ".", while "/log.txt" gives an empty folder, which the next line turns into
    // "/".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const roster::Import kept = roster::readRoster(folder.empty() ? "/" : folder);
    const roster::ReplayRoster replayRoster{kept.people, roster::rosterDigest(kept.people)};
    // A roster that failed to read or is empty is not passed, so people rounds are verified
    // without replay.
    const bool haveRoster = kept.ok() && !kept.people.empty();
    drawlog::Verification verification;
    if (const auto error = drawlog::verifyLogFile(path, counts, verification,
                                                  haveRoster ? &replayRoster : nullptr)) {
        out = "中奖记录无法读出：" + services::displayPath(path).toStdString() + "（" +
              services::failureReason(error).toStdString() + "）\n";
        return 1;
    }
    out = "复核 " + services::displayPath(path).toStdString() + "\n" +
          drawlog::verificationText(verification);
    return verification.holds() ? 0 : 1;
}

}  // namespace rotafor
