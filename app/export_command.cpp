/*
 * Runs the display-less export of the draw log. It checks the target's ending and the data folder,
 * then resolves an optional archive, before any Qt application exists. It then starts an offscreen
 * QGuiApplication and calls exportDrawLog with a progress callback that prints in steps of ten
 * percent. An export failure, or a success that skipped unreadable lines, is reported on standard
 * error with exit code 1. A clean success prints its text on standard output and returns 0.
 */
#include "app/export_command.h"

#include <cstdio>

#include <QFileInfo>
#include <QGuiApplication>

#include <sys/stat.h>

#include "framework/files/files.h"
#include "records/settings_store.h"
#include "settings_ui/draw_log_export.h"

namespace rotafor {
namespace {

// Terminal output wants LF, so the CRLF breaks of the window texts are converted first.
void printError(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(stderr, "rotafor: %s\n", qPrintable(text));
}

}  // namespace

int exportLogCommand(int& argc, char** argv, const std::string& dataDirectory,
                     const QString& target, const QString& archive) {
    // exportKindFor chooses CSV, Excel or PDF from the ending. An empty result refuses the target.
    const auto kind = exportKindFor(target);
    if (!kind) {
        std::fprintf(stderr, "rotafor: %s：文件名要以 .csv、.xlsx 或 .pdf 结尾\n",
                     qPrintable(target));
        return 1;
    }
    struct stat status {};
    // A missing path and a path that is not a directory are both refused here.
    if (::stat(dataDirectory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        std::fprintf(stderr, "rotafor: 数据文件夹不存在：%s\n",
                     qPrintable(services::displayPath(dataDirectory)));
        return 1;
    }
    ExportOptions options;
    if (!archive.isEmpty()) {
        // A bare name is an archive of the data folder, as the window lists them.
        const QString path =
            archive.contains(QLatin1Char('/'))
                ? archive
                : services::pathFromNative(QByteArray::fromStdString(dataDirectory)) +
                      QLatin1Char('/') + archive;
        // The archive is kept as the system's bytes. Only its existence is checked here.
        options.archivePath = services::nativePath(path).toStdString();
        if (::stat(options.archivePath.c_str(), &status) != 0) {
            std::fprintf(stderr, "rotafor: 找不到要导出的中奖记录：%s\n", qPrintable(path));
            return 1;
        }
    }
    // The report is laid out with Qt's fonts, which need an application but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication takes argc by reference, which is why the reference is passed through from
    // main.
    QGuiApplication application(argc, argv);
    const settings::SettingsStore store(dataDirectory);
    int shown = -1;
    // A line is printed only when percent/10 differs from that of the last printed value: after 12
    // is printed, 19 stays silent and 20 prints. A total of 0 counts as 100.
    options.progress = [&shown](std::size_t done, std::size_t total) {
        const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
        if (percent / 10 != shown / 10) {
            shown = percent;
            std::printf("正在导出… %d%%\n", percent);
            std::fflush(stdout);
        }
        return true;
    };
    ExportOutcome outcome;
    // The failure text is built from the outcome too, so it can tell what was done before the
    // error.
    if (const std::error_code error = exportDrawLog(store, target, *kind, outcome, options)) {
        printError(exportFailureText(target, error, outcome));
        return 1;
    }
    const QString told = exportSuccessText(target, outcome);
    // The file has been written, but skipped lines make the run count as failed: the success text
    // goes to standard error and the exit code is 1.
    if (!outcome.unreadable.empty()) {
        printError(told);
        return 1;
    }
    QString text = told;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::printf("%s\n", qPrintable(text));
    return 0;
}

}  // namespace rotafor
