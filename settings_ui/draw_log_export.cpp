#include "settings_ui/draw_log_export.h"

#include <QDateTime>

#include "framework/files/files.h"
#include "framework/profile/atomic_write.h"
#include "records/draw_log.h"
#include "records/draw_log_summary.h"
#include "records/settings_store.h"
#include "settings_ui/draw_log_report_pdf.h"
#include "settings_ui/draw_log_workbook.h"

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

std::error_code exportDrawLog(const settings::SettingsStore& store, const QString& target,
                              ExportKind kind) {
    const std::string logPath = store.dataDirectory() + "/" + std::string(drawlog::kFileName);
    const std::string targetPath = services::nativePath(target).toStdString();
    if (kind == ExportKind::Csv) {
        // The log as it is, every line and byte; a missing log gives the header alone.
        std::string content;
        if (const auto error = profile::readWholeFile(logPath, content)) {
            if (error != std::errc::no_such_file_or_directory) {
                return error;
            }
            content = std::string(drawlog::kByteOrderMark) + std::string(drawlog::kHeader) + "\r\n";
        }
        return profile::writeFileAtomically(targetPath, content);
    }
    std::vector<drawlog::Entry> entries;
    if (const auto error = drawlog::read(logPath, entries)) {
        return error;
    }
    const drawlog::Summary summary = drawlog::summarize(entries, drawlog::prizeSettings(store));
    if (kind == ExportKind::Workbook) {
        return writeDrawLogWorkbook(targetPath, entries, summary);
    }
    return writeDrawLogReport(
        target, entries, summary,
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

}  // namespace rotafor
