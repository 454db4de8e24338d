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
#include "framework/io/folder_lock.h"
#include "framework/services/files.h"
#include "framework/services/ignored_files.h"
#include "framework/services/message_box.h"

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
    if (options.showHelp) {
        std::printf("%s", qPrintable(rotafor::usageText()));
        return 0;
    }
    if (options.showVersion) {
        std::printf("Rotafor %s\n", rotafor::build::kVersion);
        return 0;
    }

    // The program's own directory, or the one named on the command line, kept as the
    // system's bytes whatever its name.
    rotafor::services::setRunDirectory(options.dataDirectory);
    const QString dataDirectory = rotafor::services::runDirectory();
    const std::string dataDirectoryBytes =
        rotafor::services::nativePath(dataDirectory).toStdString();

    if (options.simulateDraws) {
        std::printf("%s",
                    rotafor::simulateCommand(dataDirectoryBytes, *options.simulateDraws).c_str());
        return 0;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rotafor"));
    QApplication::setApplicationVersion(QString::fromUtf8(rotafor::build::kVersion));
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
