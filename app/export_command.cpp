#include "app/export_command.h"

#include <cstdio>

#include <QGuiApplication>

#include <sys/stat.h>

#include "framework/dialogs/write_failure.h"
#include "records/settings_store.h"
#include "settings_ui/draw_log_export.h"

namespace rotafor {

int exportLogCommand(int& argc, char** argv, const std::string& dataDirectory,
                     const QString& target) {
    const auto kind = exportKindFor(target);
    if (!kind) {
        std::fprintf(stderr, "rotafor: %s: the file must end in .csv, .xlsx or .pdf\n",
                     qPrintable(target));
        return 1;
    }
    struct stat status {};
    if (::stat(dataDirectory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        std::fprintf(stderr, "rotafor: no data folder %s\n", dataDirectory.c_str());
        return 1;
    }
    // The report is laid out with Qt's fonts, which need an application but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const settings::SettingsStore store(dataDirectory);
    if (const std::error_code error = exportDrawLog(store, target, *kind)) {
        std::fprintf(stderr, "rotafor: the draw log could not be exported to %s: %s\n",
                     qPrintable(target), qPrintable(writeFailureReason(error)));
        return 1;
    }
    std::printf("已导出到 %s\n", qPrintable(target));
    return 0;
}

}  // namespace rotafor
