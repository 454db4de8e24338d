/*
 * Holds the usage text and the parser. The parser reads the arguments once, left to right,
 * skipping element 0. The first error stops it, so later arguments are never looked at, while
 * options set before the error stay set. An option given twice keeps its last value.
 */
#include "app/program_options.h"

namespace rotafor {

QString usageText() {
    return QStringLiteral(
        "用法：rotafor [选项]\n"
        "Rotafor：现场活动的抽奖大屏幕程序。\n\n"
        "  --data-dir 文件夹   设置、中奖结果和图片都保存在这个文件夹里\n"
        "                      （不写时：程序自己的文件夹可以写入、又不是安装的副本时用它，\n"
        "                      否则用 $XDG_DATA_HOME/Rotafor；没有设置 XDG_DATA_HOME 时\n"
        "                      是 ~/.local/share/Rotafor）\n"
        "  --simulate 次数     在当前奖品和中奖结果的副本上模拟抽奖这么多次，列出每个奖项\n"
        "                      的中奖次数后退出；不写入任何文件\n"
        "  --export-log 文件   把中奖记录（中奖记录.csv）导出到这个文件后退出：按文件的\n"
        "                      结尾导出为 CSV 记录（.csv）、带汇总的 Excel 工作簿（.xlsx）\n"
        "                      或带签字栏的打印报告（.pdf）；不需要显示器；导出成功时\n"
        "                      退出码为 0，否则为 1\n"
        "  --version           显示版本后退出\n"
        "  --help              显示这个帮助后退出\n");
}

ProgramOptions parseProgramOptions(const QStringList& arguments) {
    ProgramOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // value() consumes the next argument by advancing i. With none left it records an error
        // and gives nullopt: ["rotafor", "--data-dir"] ends with the "--data-dir" missing-value
        // error.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("%1 后面缺少它的值").arg(argument);
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.showHelp = true;
        } else if (argument == QLatin1String("--version")) {
            options.showVersion = true;
        } else if (argument == QLatin1String("--data-dir")) {
            // An empty value leaves dataDirectory empty, which main treats as no --data-dir.
            if (const auto dir = value()) {
                options.dataDirectory = *dir;
            }
        } else if (argument == QLatin1String("--export-log")) {
            if (const auto file = value()) {
                options.exportLog = *file;
                // main tells whether an export was asked for by isEmpty, so an empty file name is
                // refused here.
                if (options.exportLog.isEmpty()) {
                    options.error = QStringLiteral("--export-log 后面要写一个文件名");
                }
            }
        } else if (argument == QLatin1String("--verify-log")) {
            // The log path is optional: the next argument is taken only if it does not start with
            // "--". So "--verify-log --help" verifies the data folder's log and then reads --help
            // as an option.
            options.verifyLog = QString();
            if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--"))) {
                options.verifyLog = arguments[++i];
            }
        } else if (argument == QLatin1String("--simulate")) {
            if (const auto count = value()) {
                bool ok = false;
                // Text that is not a number, and a negative count, are refused. "0" is accepted.
                const long long n = count->toLongLong(&ok);
                if (!ok || n < 0) {
                    options.error =
                        QStringLiteral("--simulate 后面要写抽奖次数（0 或正整数），不是“%1”")
                            .arg(*count);
                } else {
                    options.simulateDraws = n;
                }
            }
        } else {
            // This also catches any argument that is not an option, such as a stray file name.
            options.error = QStringLiteral("不认识的选项 %1").arg(argument);
        }
        if (!options.error.isEmpty()) {
            break;
        }
    }
    return options;
}

}  // namespace rotafor
