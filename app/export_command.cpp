#include "app/export_command.h"

#include <cstdio>

#include <QGuiApplication>

#include <sys/stat.h>

#include "framework/files/files.h"
#include "records/settings_store.h"
#include "settings_ui/draw_log_export.h"

namespace rotafor {

int exportLogCommand(int& argc, char** argv, const std::string& dataDirectory,
                     const QString& target) {
    const auto kind = exportKindFor(target);
    if (!kind) {
        std::fprintf(stderr, "rotafor: %s：文件名要以 .csv、.xlsx 或 .pdf 结尾\n",
                     qPrintable(target));
        return 1;
    }
    struct stat status {};
    if (::stat(dataDirectory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        std::fprintf(stderr, "rotafor: 数据文件夹不存在：%s\n",
                     qPrintable(services::displayPath(dataDirectory)));
        return 1;
    }
    // The report is laid out with Qt's fonts, which need an application but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const settings::SettingsStore store(dataDirectory);
    bool logUnreadable = false;
    if (const std::error_code error = exportDrawLog(store, target, *kind, &logUnreadable)) {
        QString text = exportFailureText(store, target, error, logUnreadable);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        std::fprintf(stderr, "rotafor: %s\n", qPrintable(text));
        return 1;
    }
    std::printf("已导出到 %s\n", qPrintable(target));
    return 0;
}

}  // namespace rotafor
