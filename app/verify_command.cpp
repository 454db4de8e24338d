#include "app/verify_command.h"

#include <sys/stat.h>

#include "framework/files/failure_reason.h"
#include "framework/files/files.h"
#include "framework/io/regular_file.h"
#include "records/log_verifier.h"
#include "records/settings_store.h"

namespace rotafor {
namespace {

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
    std::string content;
    if (const auto error = io::readRegularFileUntold(path, drawlog::kFileLimit, content)) {
        out = "中奖记录无法读出：" + services::displayPath(path).toStdString() + "（" +
              services::failureReason(error).toStdString() + "）\n";
        return 1;
    }
    std::optional<std::array<double, draw::kSlotCount>> counts;
    if (file.empty() || sameFile(path, ownLog)) {
        counts = store.winCounts();
    }
    const auto verification = drawlog::verifyLog(content, counts);
    out = "复核 " + services::displayPath(path).toStdString() + "\n" +
          drawlog::verificationText(verification);
    return verification.holds() ? 0 : 1;
}

}  // namespace rotafor
