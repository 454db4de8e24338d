#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <QString>

#include "framework/io/export_file.h"
#include "settings_ui/draw_log_report_pdf.h"

namespace rotafor {
namespace settings {
class SettingsStore;
}

enum class ExportKind { Csv, Workbook, Report };

// The kind a file name's ending asks for: .csv, .xlsx or .pdf, in any case.
std::optional<ExportKind> exportKindFor(const QString& fileName);

// The name an export under the file dialog's filter of `chosen` is written to: `fileName` when
// its ending names a kind, else `fileName` with the ending of `chosen`.
QString exportTarget(const QString& fileName, ExportKind chosen);

struct ExportOptions {
    // An archived event's log (the system's bytes); empty: the current event, its log and the
    // lines the results file still keeps for it.
    std::string archivePath;
    ExportProgress progress;  // may stop the export
};

// What an export met on its way.
struct ExportOutcome {
    std::string logPath;                     // the log read (the system's bytes)
    std::vector<UnreadableLine> unreadable;  // lines of the log that are no entries
    std::size_t keptLines = 0;               // lines the log lacks, taken from the results file
    bool logUnreadable = false;              // the error is the reading's (else the target's)
    std::string failedFile;                  // the file that could not be read
    io::ExportStep failedStep = io::ExportStep::None;
};

// Writes the full history of an event to `target`: the log itself with the lines it still
// lacks (CSV), an Excel workbook with the summaries, or the printed report (PDF). A missing log
// exports as an empty one. The target is replaced only by a whole, checked file. The report
// needs a QGuiApplication; the export may run on any thread.
std::error_code exportDrawLog(const settings::SettingsStore& store, const QString& target,
                              ExportKind kind, ExportOutcome& outcome,
                              const ExportOptions& options = {});

// What the operator is told of a failed export: the log that could not be read, with the
// reason and the file, or the step of writing the target that failed, with the reason and the
// target. Lines end with "\r\n".
QString exportFailureText(const QString& target, std::error_code error,
                          const ExportOutcome& outcome);

// "已导出到 …", with what the operator must know of the lines: those taken from the results
// file, those that could not be read (by their numbers).
QString exportSuccessText(const QString& target, const ExportOutcome& outcome);

// The archived logs of earlier events in the data folder ("中奖记录-YYYYMMDD-HHMMSS.csv"), newest
// first, as file names.
QStringList archivedLogs(const settings::SettingsStore& store);

}  // namespace rotafor
