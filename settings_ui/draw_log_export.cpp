/*
 * Writes an event's draw log to a file the operator picked: as the raw CSV with its missing lines
 * appended, as an xlsx workbook, or as a PDF report. It also words the result for the operator.
 * exportDrawLog runs writeExport, which checks the target and reads the log (or the archive) and
 * the history, with any lines kept outside the log. It then opens an io::ExportFile and writes the
 * CSV itself, hands the temporary path to the workbook writer, or streams the PDF through
 * ExportDevice. Each path ends in the file's commit, given an expected ending, and each failure
 * records its step in ExportOutcome for exportFailureText to put into words.
 */
#include "settings_ui/draw_log_export.h"

#include <QDateTime>
#include <QDir>
#include <QIODevice>
#include <QRegularExpression>
#include <QSysInfo>

#include "build_config.h"
#include "framework/dialogs/write_failure.h"
#include "framework/files/failure_reason.h"
#include "framework/files/files.h"
#include "framework/io/regular_file.h"
#include "framework/text/gbk.h"
#include "records/draw_log.h"
#include "records/draw_log_summary.h"
#include "records/log_verifier.h"
#include "records/logged_draw_records.h"
#include "records/roster/people_history.h"
#include "records/settings_store.h"
#include "settings_ui/draw_log_report_pdf.h"
#include "settings_ui/workbook_export.h"

namespace rotafor {
namespace {

// A PDF ends with "%%EOF" and a line end; a workbook, a ZIP file, with the record that closes
// its directory ("PK\5\6" and 18 bytes without a comment).
constexpr std::string_view kPdfEnd = "%%EOF";
// commit is handed one of these endings with a byte count. For the CSV, the ending is the
// content's own last bytes instead.
constexpr std::string_view kZipEnd = "PK\x05\x06";

// Hands the report's bytes to the export's temporary file, counting them.
class ExportDevice final : public QIODevice {
public:
    // The device is opened write-only at construction, so writes are taken at once. Reading always
    // fails.
    explicit ExportDevice(io::ExportFile& file) : file_(file) { open(QIODevice::WriteOnly); }
    std::error_code error() const { return error_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // The first failed write is kept: after it, every write returns -1 without touching the file.
    // error() gives that first cause, which writeExport reports ahead of the report writer's own
    // error.
    qint64 writeData(const char* data, qint64 size) override {
        if (error_) {
            return -1;
        }
        error_ = file_.write(std::string_view(data, static_cast<std::size_t>(size)));
        return error_ ? -1 : size;
    }

private:
    // Borrowed, so the ExportFile must outlive the device.
    io::ExportFile& file_;
    std::error_code error_;
};

// The text of the log's line `number` (1-based) in UTF-8.
std::vector<UnreadableLine> unreadableLines(std::string_view content,
                                            const std::vector<std::size_t>& numbers, bool gbk) {
    std::vector<UnreadableLine> lines;
    if (numbers.empty()) {
        return lines;
    }
    if (content.substr(0, drawlog::kByteOrderMark.size()) == drawlog::kByteOrderMark) {
        content.remove_prefix(drawlog::kByteOrderMark.size());
    }
    std::size_t number = 1;
    auto wanted = numbers.begin();
    while (wanted != numbers.end() && !content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // A last line without a newline gives npos here, which empties content and ends the loop
        // after that line.
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        if (number == *wanted) {
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            // The text is converted only when the log was read as GBK, so callers always get
            // UTF-8.
            lines.push_back({number, gbk ? text::gbkToUtf8(line) : std::string(line)});
            ++wanted;
        }
        ++number;
    }
    return lines;
}

std::error_code writeCsv(io::ExportFile& file, std::string content,
                         const std::vector<drawlog::Entry>& kept, bool gbk) {
    // A missing or empty log still exports with the byte-order mark and the header line.
    if (content.empty()) {
        content = std::string(drawlog::kByteOrderMark) + std::string(drawlog::kHeader) + "\r\n";
    } else if (!kept.empty() && content.back() != '\n') {
        content += "\r\n";
    }
    for (const drawlog::Entry& entry : kept) {
        const std::string line = drawlog::formatLine(entry);
        // Kept lines go out in the log's own encoding, so the file stays in one encoding.
        content += gbk ? text::utf8ToGbk(line) : line;
    }
    if (const auto error = file.write(content)) {
        return error;
    }
    // The last 32 bytes of the content, or all of it when it is shorter (a 10-byte file gives tail
    // 10), are the ending handed to commit.
    const std::size_t tail = std::min<std::size_t>(content.size(), 32);
    return file.commit(std::string_view(content).substr(content.size() - tail), tail);
}

QString lineNumbers(const std::vector<UnreadableLine>& lines) {
    QStringList numbers;
    // At most 20 numbers are listed, then an ellipsis; 25 lines give the first 20 and "…".
    for (std::size_t i = 0; i < lines.size() && i < 20; ++i) {
        numbers << QString::number(lines[i].number);
    }
    if (lines.size() > 20) {
        numbers << QStringLiteral("…");
    }
    return numbers.join(QStringLiteral("、"));
}

std::error_code writeExport(const settings::SettingsStore& store, const QString& target,
                            ExportKind kind, ExportOutcome& outcome, const ExportOptions& options);

}  // namespace

// Case is ignored, so "LOG.PDF" asks for a report.
std::optional<ExportKind> exportKindFor(const QString& fileName) {
    if (fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        return ExportKind::Csv;
    }
    if (fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        return ExportKind::Workbook;
    }
    if (fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        return ExportKind::Report;
    }
    return std::nullopt;
}

QString exportTarget(const QString& fileName, ExportKind chosen) {
    // An ending that names any kind wins over the chosen filter. "draws.pdf" chosen as Csv stays a
    // PDF; "draws" chosen as Workbook becomes "draws.xlsx".
    if (exportKindFor(fileName)) {
        return fileName;
    }
    switch (chosen) {
        case ExportKind::Workbook:
            return fileName + QStringLiteral(".xlsx");
        case ExportKind::Report:
            return fileName + QStringLiteral(".pdf");
        case ExportKind::Csv:
            break;
    }
    return fileName + QStringLiteral(".csv");
}

std::error_code exportDrawLog(const settings::SettingsStore& store, const QString& target,
                              ExportKind kind, ExportOutcome& outcome,
                              const ExportOptions& options) {
    const std::error_code error = writeExport(store, target, kind, outcome, options);
    // Progress is told it is done only on success. A cancel or a failure leaves it where it
    // stopped.
    if (!error && options.progress) {
        options.progress(1, 1);  // done
    }
    return error;
}

namespace {

std::error_code writeExport(const settings::SettingsStore& store, const QString& target,
                            ExportKind kind, ExportOutcome& outcome, const ExportOptions& options) {
    // Reset, so a reused outcome carries nothing over from an earlier export.
    outcome = {};
    const bool archive = !options.archivePath.empty();
    outcome.logPath = archive ? options.archivePath
                              : store.dataDirectory() + "/" + std::string(drawlog::kFileName);
    // Marks the error as the log's. exportFailureText reports that case before anything about the
    // target.
    auto unreadable = [&outcome](std::error_code error, const std::string& file) {
        outcome.logUnreadable = true;
        outcome.failedFile = file;
        return error;
    };
    // The target is refused before the log is read: a FIFO or a folder is told at once.
    io::ExportFile file(services::nativePath(target).toStdString());
    if (const auto error = io::checkExportTarget(file.target())) {
        outcome.failedStep = io::ExportStep::Target;
        return error;
    }

    std::string content;
    // A log that does not exist leaves content empty and exports as an empty log. Any other read
    // error stops the export.
    if (const auto error = io::readRegularFileUntold(outcome.logPath, drawlog::kFileLimit, content);
        error && error != std::errc::no_such_file_or_directory) {
        return unreadable(error, outcome.logPath);
    }
    drawlog::ParsedLog history;
    std::vector<drawlog::Entry> kept;
    // An archived log is parsed on its own and has no kept lines, so kept stays empty.
    if (archive) {
        history = drawlog::parseLog(content);
    } else {
        // The lines the results file keeps for a log that could not take them are part of
        // the event.
        drawlog::SystemWallClock clock;
        const settings::LoggedDrawRecords records(store, clock);
        settings::FailedFile failed;
        // When fullHistory fails, the file it names is reported, or the log when it names none.
        // kept is then the last keptLines entries of the history, which the CSV appends after the
        // log's bytes.
        if (const auto error = records.fullHistory(history, &outcome.keptLines, &failed)) {
            return unreadable(error, failed.path.empty() ? outcome.logPath : failed.path);
        }
        kept.assign(history.entries.end() - static_cast<std::ptrdiff_t>(outcome.keptLines),
                    history.entries.end());
    }
    // Unreadable lines are cut from the raw bytes at the numbers the parse found, so their text is
    // shown as it stands in the log.
    outcome.unreadable = unreadableLines(content, history.unreadableLines, history.gbk);

    if (const auto error = file.open()) {
        outcome.failedStep = file.failedStep();
        return error;
    }
    // A failure the file did not place at a step of its own counts as a write failure.
    auto failed = [&outcome, &file](std::error_code error) {
        outcome.failedStep =
            file.failedStep() == io::ExportStep::None ? io::ExportStep::Write : file.failedStep();
        return error;
    };
    if (kind == ExportKind::Csv) {
        // The log as it is, every line and byte, and then the lines it lacks.
        if (const auto error = writeCsv(file, std::move(content), kept, history.gbk)) {
            return failed(error);
        }
        return {};
    }
    const drawlog::Summary summary =
        drawlog::summarize(history.entries, drawlog::prizeSettings(store));
    roster::PeopleHistory people = roster::peopleHistory(history.entries);
    if (kind == ExportKind::Workbook) {
        file.handOver();
        if (const auto error =
                exportDrawLogWorkbook(file.temporaryPath(), history.entries, summary, people,
                                      outcome.unreadable, options.progress)) {
            // A cancel returns without a failed step, so the operator is told of the cancel rather
            // than of a write failure.
            return error == std::errc::operation_canceled ? error : failed(error);
        }
        if (const auto error = file.commit(kZipEnd, 64)) {
            return failed(error);
        }
        return {};
    }
    ReportContext context;
    context.printedAt =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    context.version = QString::fromUtf8(build::kVersion);
    context.dataFolder = services::displayPath(store.dataDirectory());
    context.computer = QSysInfo::machineHostName();
    context.logFile = services::displayPath(outcome.logPath);
    // The chain head is taken from the log's own bytes, so lines held only by the results file are
    // not part of chainLines.
    const drawlog::ChainHead head = drawlog::chainHead(content);
    context.chainHead = QString::fromStdString(head.check);
    context.chainLines = head.lines;
    // The switch as it is now says how an archived event ended only when it is the current one.
    const drawlog::DesignatedUse designated =
        drawlog::designatedUse(history.entries, !archive && store.designatedDisabled());
    context.designatedPossible = designated.possible;
    context.designatedCount = designated.count;
    context.unreadable = outcome.unreadable;
    context.keptLines = outcome.keptLines;
    context.peopleDrawn = !people.empty();
    // peopleDrawn is read above, before people.standing is moved out.
    context.receipts = roster::receiptOrder(std::move(people.standing));
    ExportDevice device(file);
    const auto error =
        writeDrawLogReport(device, history.entries, summary, context, options.progress);
    // A cancel is reported as such. Next, a failed write on the device is reported with its own
    // cause, ahead of whatever error the writer gave back. Only a report with neither is
    // committed.
    if (error == std::errc::operation_canceled) {
        return error;
    }
    if (device.error()) {
        return failed(device.error());
    }
    if (error) {
        return failed(error);
    }
    if (const auto committed = file.commit(kPdfEnd, 16)) {
        return failed(committed);
    }
    return {};
}

}  // namespace

QString exportFailureText(const QString& target, std::error_code error,
                          const ExportOutcome& outcome) {
    // A read failure names the log file and its reason; the target was never opened on this path.
    if (outcome.logUnreadable) {
        return QStringLiteral("中奖记录未能导出：中奖记录无法读出！\r\n原因：") +
               readFailureReason(error) + QStringLiteral("\r\n文件：") +
               services::displayPath(outcome.failedFile);
    }
    // A cancel is told together with the target, saying nothing was written.
    if (error == std::errc::operation_canceled) {
        return QStringLiteral("导出已取消，没有写入文件。\r\n文件：") +
               QDir::toNativeSeparators(target);
    }
    // The target is the operator's own choice, not a file of the data folder.
    QString reason;
    switch (outcome.failedStep) {
        case io::ExportStep::Target:
        // Target and None mean the chosen place itself was refused: a missing folder, a folder
        // standing there, or a pipe or device.
        case io::ExportStep::None:
            if (error == std::errc::no_such_file_or_directory ||
                error == std::errc::not_a_directory) {
                reason = QStringLiteral("要保存到的文件夹不存在");
            } else if (error == std::errc::is_a_directory) {
                reason = QStringLiteral("要保存到的位置是一个文件夹");
            } else if (error == io::FileRefusal::NotRegularFile) {
                reason = QStringLiteral("要保存到的位置不是普通文件（可能是管道或设备），没有写入");
            } else {
                reason = writeFailureReason(error);
            }
            break;
        case io::ExportStep::Write:
            reason = error == std::errc::io_error ? QStringLiteral("写入磁盘时出错")
                                                  : writeFailureReason(error);
            break;
        case io::ExportStep::Check:
            reason = QStringLiteral("写出的文件不完整（写入后检查未通过）");
            break;
        case io::ExportStep::Sync:
            reason = QStringLiteral("把文件存到磁盘上时出错（") + services::failureReason(error) +
                     QStringLiteral("）");
            break;
        case io::ExportStep::Replace:
            reason = QStringLiteral("新文件无法放到原文件的位置（") +
                     services::failureReason(error) + QStringLiteral("）");
            break;
    }
    QString text = QStringLiteral("中奖记录未能导出！\r\n原因：") + reason +
                   QStringLiteral("\r\n文件：") + QDir::toNativeSeparators(target);
    // The note that the original file is unchanged is added only once the target has passed its
    // checks. A refused target gets no such note.
    if (outcome.failedStep != io::ExportStep::Target &&
        outcome.failedStep != io::ExportStep::None) {
        text += QStringLiteral("\r\n原来的文件没有改变。");
    }
    return text;
}

QString exportSuccessText(const QString& target, const ExportOutcome& outcome) {
    QString text = QStringLiteral("已导出到 ") + QDir::toNativeSeparators(target);
    // Kept lines are mentioned so the operator knows the export holds more than the log file on
    // disk.
    if (outcome.keptLines > 0) {
        text += QStringLiteral(
                    "\r\n其中 %1 条记录还没有写进中奖记录文件（保存在 jieguo.a 中），已一并导出。")
                    .arg(outcome.keptLines);
    }
    if (!outcome.unreadable.empty()) {
        text +=
            QStringLiteral("\r\n注意：中奖记录有 %1 行无法读出（第 %2 行），已在导出的文件中列出。")
                .arg(outcome.unreadable.size())
                .arg(lineNumbers(outcome.unreadable));
    }
    return text;
}

QStringList archivedLogs(const settings::SettingsStore& store) {
    const QDir folder(services::pathFromNative(QByteArray::fromStdString(store.dataDirectory())));
    // The glob also lets through names without the date and time. The pattern keeps only names
    // with an 8-digit and a 6-digit group and an optional numeric suffix.
    static const QRegularExpression name(QStringLiteral("^中奖记录-\\d{8}-\\d{6}(-\\d+)?\\.csv$"));
    QStringList logs;
    for (const QString& entry :
         folder.entryList({QStringLiteral("中奖记录-*.csv")}, QDir::Files, QDir::Name)) {
        if (name.match(entry).hasMatch()) {
            // entryList sorts by name ascending, and these names sort by their date and time, so
            // prepending puts the newest first.
            logs.prepend(entry);
        }
    }
    return logs;
}

}  // namespace rotafor
