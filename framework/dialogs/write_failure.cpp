/*
 * Turns file errors into operator wording and message boxes. writeFailureReason and
 * readFailureReason give their own wording for a few common codes and leave the rest to
 * failureReason. The report functions build one text of headline, "！", reason and file path, with
 * "\r\n" line breaks, and show it with OK and an exclamation icon. reportSettingsNotSaved shows
 * the write report only when an error is set and first turns the path bytes into readable text.
 */
#include "framework/dialogs/write_failure.h"

#include "framework/dialogs/message_box.h"
#include "framework/files/failure_reason.h"
#include "framework/files/files.h"

namespace rotafor {

QString writeFailureReason(std::error_code error) {
    // On a write, a missing directory on the way to the file is told as the data folder being
    // missing.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return QStringLiteral("数据文件夹不存在");
    }
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return QStringLiteral("没有写入权限");
    }
    if (error == std::errc::read_only_file_system) {
        return QStringLiteral("磁盘是只读的");
    }
    if (error == std::errc::is_a_directory) {
        return QStringLiteral("文件的位置上是一个同名文件夹");
    }
    if (error == std::errc::no_space_on_device) {
        return QStringLiteral("磁盘空间不足");
    }
    // Codes not worded for writing fall back to the general table, e.g. a name that is too long
    // gives "文件名太长".
    return services::failureReason(error);
}

QString readFailureReason(std::error_code error) {
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return QStringLiteral("没有读取权限");
    }
    return services::failureReason(error);
}

void reportWriteFailure(const QString& headline, std::error_code error, const QString& path) {
    services::messageBox(
        headline + QStringLiteral("！\r\n原因：") + writeFailureReason(error) +
            QStringLiteral("\r\n文件：") + path,
        services::MessageBoxStyle::Ok | services::MessageBoxStyle::IconExclamation);
}

void reportReadFailure(const QString& headline, std::error_code error, const QString& path) {
    services::messageBox(
        headline + QStringLiteral("！\r\n原因：") + readFailureReason(error) +
            QStringLiteral("\r\n文件：") + path,
        services::MessageBoxStyle::Ok | services::MessageBoxStyle::IconExclamation);
}

bool reportSettingsNotSaved(std::error_code error, const std::string& settingsPath) {
    if (!error) {
        // False on success lets a caller write "if (reportSettingsNotSaved(...)) return;".
        return false;
    }
    reportWriteFailure(QStringLiteral("设置未能保存"), error, services::displayPath(settingsPath));
    return true;
}

}  // namespace rotafor
