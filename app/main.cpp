#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/data_folder.h"
#include "app/program_options.h"
#include "app/simulate_command.h"
#include "app/stage/stage_window.h"
#include "build_config.h"
#include "framework/services/files.h"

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
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const rotafor::ProgramOptions options = rotafor::parseProgramOptions(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "rotafor: %s\n%s", qPrintable(options.error),
                     qPrintable(rotafor::usageText()));
        return 2;
    }
    // --data-dir, else the program's own folder when writable, else the user's data folder.
    rotafor::DataFolder dataFolder;
    {
        QCoreApplication core(argc, argv);
        dataFolder = rotafor::locateDataFolder(options.dataDirectory.toStdString(),
                                               QCoreApplication::applicationDirPath().toStdString(),
                                               rotafor::build::kApplicationId);
    }
    if (options.showHelp) {
        std::printf("%sData folder now: %s\n", qPrintable(rotafor::usageText()),
                    rotafor::describeDataFolder(dataFolder).c_str());
        return 0;
    }
    if (options.showVersion) {
        std::printf("Rotafor %s\n", rotafor::build::kVersion);
        return 0;
    }

    const QString dataDirectory = QDir(QString::fromStdString(dataFolder.path)).absolutePath();

    if (options.simulateDraws) {
        std::printf(
            "%s",
            rotafor::simulateCommand(dataDirectory.toStdString(), *options.simulateDraws).c_str());
        return 0;
    }

    if (!rotafor::makeDataFolder(dataFolder)) {
        std::fprintf(stderr, "rotafor: cannot create the data folder %s\n",
                     dataFolder.path.c_str());
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rotafor"));
    QApplication::setApplicationVersion(QString::fromUtf8(rotafor::build::kVersion));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(rotafor::build::kApplicationId));
    useChineseFonts();
    useChineseDialogs(application);
    rotafor::services::setRunDirectory(dataDirectory);

    rotafor::StageWindow stage(dataDirectory);
    stage.show();
    return QApplication::exec();
}
