/*
 * Shows the operator why settings were not saved, turning common file errors into a short reason
 * and others into the error's own message; success shows nothing.
 */
#include "settings_ui/stage/save_failure.h"

#include "framework/services/message_box.h"

namespace rotafor {
namespace {

QString reasonFor(const std::error_code& error) {
    // Compared against std::errc conditions, so any error code equivalent to one of them matches,
    // whatever its category.
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system) {
        return QStringLiteral("没有写入权限（文件夹或文件是只读的）");
    }
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return QStringLiteral("数据文件夹不存在");
    }
    if (error == std::errc::no_space_on_device) {
        return QStringLiteral("磁盘已满");
    }
    return QString::fromStdString(error.message());
}

}  // namespace

bool reportSaveFailure(const std::error_code& error) {
    if (!error) {
        return false;
    }
    services::messageBox(QStringLiteral("设置未能保存！\r\n原因：%1").arg(reasonFor(error)),
                         services::MessageBoxStyle::IconExclamation);
    return true;
}

}  // namespace rotafor
