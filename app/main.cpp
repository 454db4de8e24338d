/*
 * Starts the program. It decodes each argument with pathFromNative, parses the options and chooses
 * the data folder. Help, version, verify, export and simulate each run and return before the data
 * folder is made and before any QApplication is built. Otherwise it makes the folder, builds the
 * application, reports a folder that could not be made, locks the folder, warns if it cannot be
 * written and shows the stage. Command-line errors exit with 2, and folder failures exit with 1.
 */
#include <cstdio>
#include <memory>

#include <QApplication>

#include "app/export_command.h"
#include "app/program_options.h"
#include "app/program_setup.h"
#include "app/simulate_command.h"
#include "app/stage/stage_window.h"
#include "app/verify_command.h"
#include "build_config.h"
#include "framework/dialogs/ignored_files.h"
#include "framework/dialogs/message_box.h"
#include "framework/dialogs/write_failure.h"
#include "framework/files/files.h"
#include "framework/io/folder_lock.h"
#include "records/data_folder.h"

namespace {

const QString kCaption = QStringLiteral("Rotafor信息提示");
const QString kChooseAnother =
    QStringLiteral("可以用 --data-dir 文件夹 选择另一个文件夹，例如：rotafor --data-dir ~/抽奖");

// Told in a box and on the standard error, for a start from a terminal or a script.
void tell(const QString& text) {
    // Written to standard error first, so the text is on record even while the box is open.
    std::fprintf(stderr, "rotafor: %s\n", qPrintable(text));
    rotafor::services::messageBox(text, rotafor::services::MessageBoxStyle::IconExclamation,
                                  kCaption);
}

// One program per data folder: a second one, or a folder that cannot be locked, ends here.
bool lockedForThisProgram(const rotafor::io::FolderLock& lock, const QString& folder) {
    using State = rotafor::io::FolderLock::State;
    // Only these two states stop the program. Any other state counts as locked for this program.
    if (lock.state() == State::HeldElsewhere) {
        tell(QStringLiteral("这个数据文件夹已经有一个 Rotafor 在使用，请使用已打开的那个窗口。"
                            "\r\n文件夹：") +
             folder);
        return false;
    }
    if (lock.state() == State::Unavailable) {
        tell(QStringLiteral("数据文件夹无法使用，程序不能运行（也无法保证只有一个程序在写入它）。"
                            "\r\n原因：") +
             rotafor::writeFailureReason(lock.reason()) + QStringLiteral("\r\n文件夹：") + folder +
             QStringLiteral("\r\n") + kChooseAnother);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << rotafor::services::pathFromNative(QByteArray(argv[i]));
    }
    const rotafor::ProgramOptions options = rotafor::parseProgramOptions(arguments);
    // The usage text follows the error, and the exit code 2 sets a bad command line apart from the
    // failures that return 1.
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "rotafor: %s\n%s", qPrintable(options.error),
                     qPrintable(rotafor::usageText()));
        return 2;
    }
    // --data-dir, else the program's own folder when writable, else the user's data folder;
    // every path is kept as the system's bytes, whatever its name.
    using rotafor::services::nativePath;
    using rotafor::services::runDirectory;
    // Read before setRunDirectory below replaces the run directory.
    const std::string programFolder = nativePath(runDirectory()).toStdString();
    rotafor::services::setRunDirectory(options.dataDirectory);  // a relative one made absolute
    // Stays empty without --data-dir, so locateDataFolder falls back to the program's folder or
    // the user's.
    const std::string commandLineFolder =
        options.dataDirectory.isEmpty() ? std::string() : nativePath(runDirectory()).toStdString();
    const rotafor::DataFolder dataFolder =
        rotafor::locateDataFolder(commandLineFolder, programFolder, rotafor::build::kApplicationId);
    // Help names the folder that would be used, but does not create it.
    if (options.showHelp) {
        std::printf("%s\n当前的数据文件夹：%s\n", qPrintable(rotafor::usageText()),
                    rotafor::describeDataFolder(dataFolder).c_str());
        return 0;
    }
    if (options.showVersion) {
        std::printf("Rotafor %s\n", rotafor::build::kVersion);
        return 0;
    }

    // From here on runDirectory() returns the chosen data folder. dataDirectory and its bytes are
    // taken from it.
    rotafor::services::setRunDirectory(
        rotafor::services::pathFromNative(QByteArray::fromStdString(dataFolder.path)));
    const QString dataDirectory = runDirectory();
    const std::string dataDirectoryBytes = nativePath(dataDirectory).toStdString();

    if (options.verifyLog) {
        std::string found;
        // An empty verifyLog becomes an empty string, which asks for the data folder's own log.
        // Whatever was found is printed, and the command's code is returned.
        const int code = rotafor::verifyLogCommand(
            dataDirectoryBytes,
            options.verifyLog->isEmpty() ? std::string()
                                         : nativePath(*options.verifyLog).toStdString(),
            found);
        std::fputs(found.c_str(), stdout);
        return code;
    }
    if (!options.exportLog.isEmpty()) {
        // No archive is passed, so the export uses the current event's log.
        return rotafor::exportLogCommand(argc, argv, dataDirectoryBytes, options.exportLog);
    }

    // The simulation prints its table and always exits with 0.
    if (options.simulateDraws) {
        std::printf("%s",
                    rotafor::simulateCommand(dataDirectoryBytes, *options.simulateDraws).c_str());
        return 0;
    }

    // The folder is made before the application exists, but its error is told only after
    // QApplication is built, because tell opens a message box.
    const std::error_code folderError = rotafor::makeDataFolder(dataFolder);
    // On a Wayland desktop the program runs through XWayland: only there do the global hot
    // key and the placing of windows on a chosen screen work.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        // Applies only when the user has not chosen a Qt platform.
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication application(argc, argv);
    rotafor::setUpApplication(application);

    const QString folderName = rotafor::services::displayPath(dataDirectoryBytes);
    if (folderError) {
        tell(QStringLiteral("数据文件夹无法建立，程序不能运行。\r\n原因：") +
             rotafor::writeFailureReason(folderError) + QStringLiteral("\r\n文件夹：") +
             folderName + QStringLiteral("\r\n") + kChooseAnother);
        return 1;
    }
    // The lock lives until main returns, so it is held for the whole session.
    const rotafor::io::FolderLock lock(dataDirectoryBytes);
    if (!lockedForThisProgram(lock, folderName)) {
        return 1;
    }
    // An unwritable folder only warns: drawing goes on without saving.
    if (const std::error_code readOnly = rotafor::unwritableReason(dataFolder)) {
        tell(QStringLiteral("数据文件夹不能写入：可以抽奖，但中奖结果、中奖记录和设置都无法保存。"
                            "\r\n原因：") +
             rotafor::writeFailureReason(readOnly) + QStringLiteral("\r\n文件夹：") + folderName +
             QStringLiteral("\r\n要保存结果，请退出程序，") + kChooseAnother);
    }
    rotafor::services::tellOperatorOfIgnoredFiles();

    rotafor::StageWindow stage(dataDirectory);
    stage.show();
    // Runs the event loop, and returns its code as the exit code.
    return QApplication::exec();
}
