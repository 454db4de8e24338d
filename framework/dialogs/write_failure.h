#pragma once

#include <string>
#include <system_error>

#include <QString>

namespace rotafor {

// Why a settings or results file could not be written, in the operator's words.
QString writeFailureReason(std::error_code error);

// Why a file could not be read, in the operator's words.
QString readFailureReason(std::error_code error);

// Tells the operator in a message box (OK, exclamation icon) that a write did not happen:
// `headline` says what was lost ("设置未能保存"); the reason and the file follow.
void reportWriteFailure(const QString& headline, std::error_code error, const QString& path);

// Tells the operator in a message box (OK, exclamation icon) that a file could not be read:
// `headline` says what did not happen; the reason and the file follow.
void reportReadFailure(const QString& headline, std::error_code error, const QString& path);

// Reports a failed write of the settings file at `settingsPath` (the system's bytes), if
// `error` says there was one; true then.
bool reportSettingsNotSaved(std::error_code error, const std::string& settingsPath);

}  // namespace rotafor
