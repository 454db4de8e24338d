#include <cstdio>
#include <memory>

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/program_options.h"
#include "app/simulate_command.h"
#include "app/stage/stage_window.h"
#include "build_config.h"
#include "framework/dialogs/ignored_files.h"
#include "framework/dialogs/message_box.h"
#include "framework/files/files.h"
#include "framework/io/folder_lock.h"
#include "records/data_folder.h"

namespace {

void useChineseFonts() {
    // The stage's designed faces, mapped to installed fonts of the same style.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("隶书"), QStringLiteral("AR PL UKai CN"));
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
}

// Qt's own dialogs (files, fonts, colours) in Chinese, like the rest of the program.
void useChineseDialogs(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << rotafor::services::pathFromNative(QByteArray(argv[i]));
    }
    const rotafor::ProgramOptions options = rotafor::parseProgramOptions(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "rotafor: %s\n%s", qPrintable(options.error),
                     qPrintable(rotafor::usageText()));
        return 2;
    }
    // --data-dir, else the program's own folder when writable, else the user's data folder;
    // every path is kept as the system's bytes, whatever its name.
    using rotafor::services::nativePath;
    using rotafor::services::runDirectory;
    const std::string programFolder = nativePath(runDirectory()).toStdString();
    rotafor::services::setRunDirectory(options.dataDirectory);  // a relative one made absolute
    const std::string commandLineFolder =
        options.dataDirectory.isEmpty() ? std::string() : nativePath(runDirectory()).toStdString();
    const rotafor::DataFolder dataFolder =
        rotafor::locateDataFolder(commandLineFolder, programFolder, rotafor::build::kApplicationId);
    if (options.showHelp) {
        std::printf("%sData folder now: %s\n", qPrintable(rotafor::usageText()),
                    rotafor::describeDataFolder(dataFolder).c_str());
        return 0;
    }
    if (options.showVersion) {
        std::printf("Rotafor %s\n", rotafor::build::kVersion);
        return 0;
    }

    rotafor::services::setRunDirectory(
        rotafor::services::pathFromNative(QByteArray::fromStdString(dataFolder.path)));
    const QString dataDirectory = runDirectory();
    const std::string dataDirectoryBytes = nativePath(dataDirectory).toStdString();

    if (options.simulateDraws) {
        std::printf("%s",
                    rotafor::simulateCommand(dataDirectoryBytes, *options.simulateDraws).c_str());
        return 0;
    }

    if (!rotafor::makeDataFolder(dataFolder)) {
        std::fprintf(stderr, "rotafor: cannot create the data folder %s\n",
                     dataFolder.path.c_str());
    }
    // On a Wayland desktop the program runs through XWayland: only there do the global hot
    // key and the placing of windows on a chosen screen work.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rotafor"));
    QApplication::setApplicationVersion(QString::fromUtf8(rotafor::build::kVersion));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(rotafor::build::kApplicationId));
    useChineseFonts();
    useChineseDialogs(application);

    const rotafor::io::FolderLock lock(dataDirectoryBytes);
    if (lock.state() == rotafor::io::FolderLock::State::HeldElsewhere) {
        rotafor::services::messageBox(
            QStringLiteral("这个数据文件夹已经有一个 Rotafor 在使用，请使用已打开的那个窗口。"
                           "\r\n文件夹：") +
                rotafor::services::displayPath(dataDirectoryBytes),
            rotafor::services::MessageBoxStyle::IconExclamation, QStringLiteral("Rotafor信息提示"));
        return 1;
    }
    rotafor::services::tellOperatorOfIgnoredFiles();

    rotafor::StageWindow stage(dataDirectory);
    stage.show();
    return QApplication::exec();
}
