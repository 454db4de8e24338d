#include "settings_ui/draw_log_export.h"

#include <QDateTime>
#include <QDir>

#include "framework/dialogs/write_failure.h"
#include "framework/files/files.h"
#include "framework/profile/atomic_write.h"
#include "records/draw_log.h"
#include "records/draw_log_summary.h"
#include "records/settings_store.h"
#include "settings_ui/draw_log_report_pdf.h"
#include "settings_ui/workbook_export.h"

namespace rotafor {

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
                              ExportKind kind, bool* logUnreadable) {
    if (logUnreadable != nullptr) {
        *logUnreadable = false;
    }
    auto unreadable = [logUnreadable](std::error_code error) {
        if (logUnreadable != nullptr) {
            *logUnreadable = true;
        }
        return error;
    };
    const std::string logPath = store.dataDirectory() + "/" + std::string(drawlog::kFileName);
    const std::string targetPath = services::nativePath(target).toStdString();
    if (kind == ExportKind::Csv) {
        // The log as it is, every line and byte; a missing log gives the header alone.
        std::string content;
        if (const auto error = profile::readWholeFile(logPath, content)) {
            if (error != std::errc::no_such_file_or_directory) {
                return unreadable(error);
            }
            content = std::string(drawlog::kByteOrderMark) + std::string(drawlog::kHeader) + "\r\n";
        }
        return profile::writeFileAtomically(targetPath, content);
    }
    std::vector<drawlog::Entry> entries;
    if (const auto error = drawlog::read(logPath, entries)) {
        return unreadable(error);
    }
    const drawlog::Summary summary = drawlog::summarize(entries, drawlog::prizeSettings(store));
    if (kind == ExportKind::Workbook) {
        return exportDrawLogWorkbook(targetPath, entries, summary);
    }
    return writeDrawLogReport(
        target, entries, summary,
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString exportFailureText(const settings::SettingsStore& store, const QString& target,
                          std::error_code error, bool logUnreadable) {
    if (logUnreadable) {
        return QStringLiteral("中奖记录未能导出：中奖记录无法读出！\r\n原因：") +
               readFailureReason(error) + QStringLiteral("\r\n文件：") +
               services::displayPath(store.dataDirectory() + "/" + std::string(drawlog::kFileName));
    }
    // The target is the operator's own choice, not a file of the data folder.
    const QString reason =
        error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory
            ? QStringLiteral("要保存到的文件夹不存在")
            : writeFailureReason(error);
    return QStringLiteral("中奖记录未能导出！\r\n原因：") + reason + QStringLiteral("\r\n文件：") +
           QDir::toNativeSeparators(target);
}

}  // namespace rotafor
