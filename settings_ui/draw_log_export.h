#pragma once

#include <optional>
#include <system_error>

#include <QString>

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

// Writes the draw log of the store's data folder to `target`: the log itself (CSV), an Excel
// workbook with the summary, or the printed report (PDF). A missing log exports as an empty
// one. The report needs a QGuiApplication. On an error `logUnreadable`, where given, tells
// whether it was the log that could not be read (else the target could not be written).
std::error_code exportDrawLog(const settings::SettingsStore& store, const QString& target,
                              ExportKind kind, bool* logUnreadable = nullptr);

// What the operator is told of a failed export: the log that could not be read, with the
// reason and the log's file, or the target that could not be written, with the reason and
// the target. Lines end with "\r\n".
QString exportFailureText(const settings::SettingsStore& store, const QString& target,
                          std::error_code error, bool logUnreadable);

}  // namespace rotafor
