#include "app/program_options.h"

namespace rotafor {

QString usageText() {
    return QStringLiteral(
        "Usage: rotafor [options]\n"
        "Rotafor, the prize-draw stage for live events.\n\n"
        "  --data-dir DIR   keep settings, results and pictures in DIR\n"
        "                   (default: the program's own folder when it is writable and not\n"
        "                   an installed copy, otherwise $XDG_DATA_HOME/Rotafor, which is\n"
        "                   ~/.local/share/Rotafor unless XDG_DATA_HOME is set)\n"
        "  --simulate N     run N draws on a copy of the current prizes and results, print\n"
        "                   the wins per prize and exit; nothing is written\n"
        "  --export-log FILE  write the draw log (中奖记录.csv) to FILE and exit: the log as\n"
        "                   CSV, an Excel workbook with a summary, or the printed report\n"
        "                   with signature lines, by FILE's ending (.csv, .xlsx, .pdf);\n"
        "                   needs no display; exit code 0 when written, 1 otherwise\n"
        "  --version        print the version and exit\n"
        "  --help           print this help and exit\n");
}

ProgramOptions parseProgramOptions(const QStringList& arguments) {
    ProgramOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("%1 needs a value").arg(argument);
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.showHelp = true;
        } else if (argument == QLatin1String("--version")) {
            options.showVersion = true;
        } else if (argument == QLatin1String("--data-dir")) {
            if (const auto dir = value()) {
                options.dataDirectory = *dir;
            }
        } else if (argument == QLatin1String("--export-log")) {
            if (const auto file = value()) {
                options.exportLog = *file;
                if (options.exportLog.isEmpty()) {
                    options.error = QStringLiteral("--export-log needs a file name");
                }
            }
        } else if (argument == QLatin1String("--simulate")) {
            if (const auto count = value()) {
                bool ok = false;
                const long long n = count->toLongLong(&ok);
                if (!ok || n < 0) {
                    options.error =
                        QStringLiteral("--simulate takes a number of draws, not %1").arg(*count);
                } else {
                    options.simulateDraws = n;
                }
            }
        } else {
            options.error = QStringLiteral("unknown option %1").arg(argument);
        }
        if (!options.error.isEmpty()) {
            break;
        }
    }
    return options;
}

}  // namespace rotafor
