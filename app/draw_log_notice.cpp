/*
 * Turns a settings::LogReport into the operator's notice about the draw log and posts it.
 * drawLogNotice builds one paragraph for each finding and joins them. At most one paragraph covers
 * the log's own error, chosen by the first matching branch: too large, then unreadable, then not
 * written. Further paragraphs cover a log near its size limit, lines written late, lines skipped
 * as unreadable and slots that could not be reconciled. watchDrawLog installs a listener on the
 * records that posts every later report, then posts the start-up reconcile report only when
 * worthTelling accepts it.
 */
#include "app/draw_log_notice.h"

#include <QStringList>

#include "framework/dialogs/notices.h"
#include "framework/dialogs/write_failure.h"
#include "framework/files/files.h"
#include "framework/io/regular_file.h"
#include "records/draw_log.h"

namespace rotafor {
namespace {

// Caps how many unreadable line numbers are listed. Any beyond the cap show as one ellipsis.
constexpr std::size_t kLinesNamed = 10;

// A notice: it waits for the end of a draw and its fireworks.
void showLater(const QString& text) {
    services::postNotice(text);
}

}  // namespace

// An empty report gives an empty string, because joining an empty list yields nothing. Every
// paragraph except the one about slots ends with the file as displayPath shows it.
QString drawLogNotice(const settings::LogReport& report, const std::string& logPath) {
    QStringList paragraphs;
    const QString file = services::displayPath(logPath);
    // The three error branches exclude each other, and TooLarge wins over the generic ones.
    // kFileLimit >> 20 gives whole MiB, rounded down.
    if (report.logError == io::FileRefusal::TooLarge) {
        // Such a log is never read again: only a new event puts it aside, with what it lacks.
        paragraphs << QStringLiteral(
                          "中奖记录（中奖记录.csv）超过了 %1 MB 的上限，不再读取和写入。每次中奖"
                          "仍然记入中奖结果（jieguo.a）。请在右键菜单“新活动”开始新的活动："
                          "这个中奖记录连同未写入的记录（标有“补记”）另存起来，新的中奖记录"
                          "从头开始。\r\n文件：%2")
                          .arg(drawlog::kFileLimit >> 20)
                          .arg(file);
    } else if (report.logError && report.logUnreadable) {
        // Only an error flagged as unreadable is worded as a read failure, with its reason from
        // readFailureReason.
        paragraphs << QStringLiteral(
                          "中奖记录（中奖记录.csv）无法读出，也就不能写入。每次中奖仍然记入"
                          "中奖结果（jieguo.a），未写入的记录会在这个文件能读写时补记。"
                          "\r\n原因：") +
                          readFailureReason(report.logError) + QStringLiteral("\r\n文件：") + file;
    } else if (report.logError) {
        // Any other error is worded as a write failure, with its reason from writeFailureReason.
        paragraphs << QStringLiteral(
                          "中奖记录（中奖记录.csv）未能写入。每次中奖仍然记入中奖结果"
                          "（jieguo.a），未写入的记录会在这个文件能写入时补记。"
                          "\r\n原因：") +
                          writeFailureReason(report.logError) + QStringLiteral("\r\n文件：") + file;
    }
    // This can appear alongside an error paragraph. The size is shown in whole MiB, rounded down:
    // 52,428,800 bytes shows as 50, and anything under 1,048,576 shows as 0.
    if (report.nearlyFullSize > 0) {
        paragraphs << QStringLiteral(
                          "中奖记录（中奖记录.csv）已有 %1 MB，接近 %2 MB 的上限；到了上限就不再"
                          "写入中奖记录。请尽快在右键菜单“新活动”开始新的活动。\r\n文件：%3")
                          .arg(report.nearlyFullSize >> 20)
                          .arg(drawlog::kFileLimit >> 20)
                          .arg(file);
    }
    if (report.linesWrittenLate > 0) {
        paragraphs << QStringLiteral(
                          "中奖记录（中奖记录.csv）补记了 %1 行，使它与中奖结果"
                          "（jieguo.a）一致；这些行标有“补记”。\r\n文件：%2")
                          .arg(report.linesWrittenLate)
                          .arg(file);
    }
    if (!report.unreadableLines.empty()) {
        QStringList numbers;
        // With 13 unreadable lines, the first 10 numbers are listed, then "…", while the count in
        // the text still says 13.
        for (std::size_t i = 0; i < report.unreadableLines.size() && i < kLinesNamed; ++i) {
            numbers << QString::number(report.unreadableLines[i]);
        }
        if (report.unreadableLines.size() > kLinesNamed) {
            numbers << QStringLiteral("…");
        }
        paragraphs << QStringLiteral(
                          "中奖记录（中奖记录.csv）中有 %1 行不是中奖记录，读取时跳过了："
                          "第 %2 行。\r\n文件：%3")
                          .arg(report.unreadableLines.size())
                          .arg(numbers.join(QStringLiteral("、")))
                          .arg(file);
    }
    // Every slot is listed, with no cap as there is for line numbers.
    if (!report.slotsNotReconciled.empty()) {
        QStringList prizes;
        for (const int slot : report.slotsNotReconciled) {
            prizes << QString::number(slot);
        }
        paragraphs << QStringLiteral(
                          "中奖结果（jieguo.a）中第 %1 号奖品的中奖次数不是可以核对的"
                          "整数，中奖记录（中奖记录.csv）没有按它补记。")
                          .arg(prizes.join(QStringLiteral("、")));
    }
    // Paragraphs are separated by an empty line, using the same CRLF as the breaks inside each
    // paragraph.
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

// The path is read once and captured by value, so the listener keeps no reference to `records` for
// it.
void watchDrawLog(settings::LoggedDrawRecords& records) {
    const std::string logPath = records.logPath();
    records.setLogListener([logPath](const settings::LogReport& report) {
        showLater(drawLogNotice(report, logPath));
    });
    // The start-up outcome is posted only if worthTelling accepts it. Later reports go straight
    // through the listener set above.
    const settings::LogReport report = records.reconcile();
    if (report.worthTelling()) {
        showLater(drawLogNotice(report, logPath));
    }
}

}  // namespace rotafor
