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

// Writes the draw log of the store's data folder to `target`: the log itself (CSV), an Excel
// workbook with the summary, or the printed report (PDF). A missing log exports as an empty
// one. The report needs a QGuiApplication.
std::error_code exportDrawLog(const settings::SettingsStore& store, const QString& target,
                              ExportKind kind);

}  // namespace rotafor
