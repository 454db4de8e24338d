/*
 * Turns ignored-file reports from the file reader into notices for the operator. The listener
 * queues each report onto the event loop, where tell drops paths already told and posts a notice
 * giving the reason and the path.
 */
#include "framework/dialogs/ignored_files.h"

#include <set>
#include <string>

#include <QCoreApplication>
#include <QMetaObject>

#include "framework/dialogs/notices.h"
#include "framework/dialogs/picture_notices.h"
#include "framework/files/failure_reason.h"
#include "framework/files/files.h"
#include "framework/io/regular_file.h"

namespace rotafor::services {
namespace {

std::set<std::string>& toldFiles() {
    static std::set<std::string> files;  // touched on the main thread only
    return files;
}

void tell(const std::string& path, std::error_code reason) {
    // Only the first report of a path is shown; repeats are dropped until forgetToldIgnoredFiles
    // clears the set.
    if (!toldFiles().insert(path).second) {
        return;
    }
    postNotice(QStringLiteral("文件未被读取，程序按没有这个文件继续运行。\r\n原因：") +
               failureReason(reason) + QStringLiteral("\r\n文件：") + displayPath(path));
}

}  // namespace

void tellOperatorOfIgnoredFiles() {
    tellOperatorOfPictureFaults();
    io::setIgnoredFileListener([](const std::string& path, std::error_code reason) {
        QCoreApplication* application = QCoreApplication::instance();
        // Reports arriving while no application exists are dropped.
        if (application == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            application, [path, reason] { tell(path, reason); }, Qt::QueuedConnection);
    });
}

void forgetToldIgnoredFiles() {
    toldFiles().clear();
    forgetToldPictureFaults();
}

}  // namespace rotafor::services
