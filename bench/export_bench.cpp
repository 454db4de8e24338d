// Exports of a season: times and peak memory of the PDF report, the workbook and the CSV for
// logs of 10,000 and 100,000 draws, each export in a child process of its own so that its peak
// memory is its own. Prints each figure beside its goal.
//
//   export_bench [DRAWS...]        (default: 10000 100000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include <QGuiApplication>
#include <QString>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "framework/files/files.h"
#include "records/draw_log.h"
#include "records/settings_store.h"
#include "settings_ui/draw_log_export.h"

namespace {

using rotafor::drawlog::Entry;
using rotafor::drawlog::Kind;

// A season's log: wins over eight prizes, an undo every 50 draws, a clearing every 2,000.
void writeLog(const std::string& folder, long draws) {
    // The file is built as one string: a byte-order mark, then the header line ending in CRLF,
    // then the entries in the order they are added.
    std::string content(rotafor::drawlog::kByteOrderMark);
    content += rotafor::drawlog::kHeader;
    content += "\r\n";
    std::string previous(rotafor::drawlog::kChainStart);
    // Every win records this same table of eight prizes, each at 100000.
    const rotafor::draw::PrizeTable table{100000, 100000, 100000, 100000,
                                          100000, 100000, 100000, 100000};
    // Entries must be added in file order. Each one is chained to the check of the entry before
    // it, starting from kChainStart, and its own check becomes the link for the next entry.
    auto add = [&](Entry e) {
        rotafor::drawlog::chain(e, previous);
        previous = e.check;
        content += rotafor::drawlog::formatLine(e);
    };
    for (long n = 1; n <= draws; ++n) {
        Entry win;
        win.drawNumber = n;
        char time[40];
        // The time fields come from n counted as seconds, and the day wraps every 28 days. For
        // example, n = 3725 gives day 1 at 01:02:05.
        std::snprintf(time, sizeof time, "2026-12-%02ld %02ld:%02ld:%02ld+08:00",
                      1 + n / 86400 % 28, n / 3600 % 24, n / 60 % 60, n % 60);
        win.time = time;
        // Slots cycle through 2 to 8 and then 1. For example, n = 8 gives slot 1.
        win.slot = static_cast<int>(n % 8) + 1;
        win.stockLeft = 99999;
        win.prizeName = "第" + std::to_string(win.slot) + "号奖品";
        win.prizeValue = std::to_string(win.slot * 100) + ".5";
        // The product is computed as a long and then truncated to 32 bits.
        win.seed = static_cast<std::uint32_t>(n * 7919);
        win.table = table;
        // Positions run from 1 to 1000.
        win.position = n % 1000 + 1;
        add(win);
        // After every 50th win comes an undo that copies the win. Its seed, table and position are
        // cleared and a reason is added.
        if (n % 50 == 0) {
            Entry undo = win;
            undo.kind = Kind::Undo;
            undo.seed.reset();
            undo.table.reset();
            undo.position.reset();
            undo.reason = "按错了";
            add(undo);
        }
        // Since 2000 is a multiple of 50, the clear comes after that draw's undo. It has the same
        // draw number and time.
        if (n % 2000 == 0) {
            Entry clear;
            clear.kind = Kind::Clear;
            clear.drawNumber = n;
            clear.time = time;
            clear.reason = "下一轮";
            add(clear);
        }
    }
    // The whole log is written in one piece. It replaces the log of the previous size in the same
    // folder.
    FILE* file =
        std::fopen((folder + "/" + std::string(rotafor::drawlog::kFileName)).c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
}

// seconds is the wall time seen by the parent, megabytes is the child's peak resident memory, and
// ok records whether the export succeeded.
struct Figure {
    double seconds = 0;
    double megabytes = 0;
    bool ok = false;
};

Figure exportInChild(const std::string& folder, const std::string& target,
                     rotafor::ExportKind kind) {
    // The export runs in a forked child, so the ru_maxrss that wait4 returns is that child's peak
    // alone.
    const pid_t child = ::fork();
    if (child == 0) {
        int argc = 1;
        char name[] = "export_bench";
        char* argv[] = {name, nullptr};
        // The offscreen platform lets QGuiApplication start without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        const rotafor::settings::SettingsStore store(folder);
        rotafor::ExportOutcome outcome;
        const auto error = rotafor::exportDrawLog(
            store, rotafor::services::pathFromNative(QByteArray::fromStdString(target)), kind,
            outcome);
        // _Exit skips destructors and atexit handlers. The status is 0 only when exportDrawLog
        // returned no error.
        std::_Exit(error ? 1 : 0);
    }
    // The clock starts in the parent just after fork, so the time includes the child's Qt start-up
    // as well as the export.
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Figure figure;
    figure.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // On Linux, ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    figure.megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // A child killed by a signal counts as failed, just like a nonzero exit.
    figure.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figure;
}

void report(const char* what, long draws, const Figure& f, double goalSeconds, double goalMb) {
    std::printf("%-5s %7ld draws: %7.2f s (goal < %.0f s)  peak %7.1f MB (goal < %.0f MB)%s\n",
                what, draws, f.seconds, goalSeconds, f.megabytes, goalMb, f.ok ? "" : "  FAILED");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) {
        // atol returns 0 for text that is not a number, so such an argument makes a log of zero
        // draws.
        sizes.push_back(std::atol(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {10000, 100000};
    }
    char pattern[] = "/tmp/rotafor-export-bench-XXXXXX";
    // mkdtemp fills in the XXXXXX of pattern in place. All sizes share this one folder.
    const std::string folder = ::mkdtemp(pattern);
    for (long draws : sizes) {
        writeLog(folder, draws);
        struct stat info {};
        ::stat((folder + "/" + std::string(rotafor::drawlog::kFileName)).c_str(), &info);
        std::printf("log of %ld draws: %.1f MiB\n", draws,
                    static_cast<double>(info.st_size) / (1 << 20));
        // Time goals grow in proportion above 10000 draws. For example, 100000 draws gives a scale
        // of 10, so the goals become PDF 50 s, XLSX 20 s and CSV 10 s. The 200 MB memory goal
        // stays fixed.
        const double scale = draws > 10000 ? static_cast<double>(draws) / 10000 : 1;
        report("PDF", draws,
               exportInChild(folder, folder + "/out.pdf", rotafor::ExportKind::Report), 5 * scale,
               200);
        report("XLSX", draws,
               exportInChild(folder, folder + "/out.xlsx", rotafor::ExportKind::Workbook),
               2 * scale, 200);
        report("CSV", draws, exportInChild(folder, folder + "/out.csv", rotafor::ExportKind::Csv),
               1 * scale, 200);
    }
    // The folder is removed through the shell once every size has run.
    std::system(("rm -rf '" + folder + "'").c_str());
    return 0;
}
