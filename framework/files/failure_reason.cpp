/*
 * Maps an error code to a reason in the operator's words. The regular-file refusals come first,
 * then a table of standard conditions, then a numbered fallback for the system categories and for
 * any other category.
 */
#include "framework/files/failure_reason.h"

#include <utility>

#include "framework/io/regular_file.h"

namespace rotafor::services {

QString failureReason(std::error_code error) {
    if (error == io::FileRefusal::NotRegularFile) {
        return QStringLiteral("不是普通文件（可能是管道或设备）");
    }
    if (error == io::FileRefusal::Incomplete) {
        return QStringLiteral("写出的文件不完整");
    }
    if (error == io::FileRefusal::TooLarge) {
        return QStringLiteral("文件过大");
    }
    // Comparing an error_code with std::errc goes through the category's equivalence, so a
    // system_category code from errno also matches its generic condition.
    static const std::pair<std::errc, const char*> kReasons[] = {
        {std::errc::no_such_file_or_directory, "文件不存在"},
        {std::errc::not_a_directory, "文件所在的文件夹不存在"},
        {std::errc::permission_denied, "权限不足"},
        {std::errc::operation_not_permitted, "权限不足"},
        {std::errc::read_only_file_system, "磁盘是只读的"},
        {std::errc::is_a_directory, "是一个文件夹"},
        {std::errc::no_space_on_device, "磁盘已满"},
        {std::errc::filename_too_long, "文件名太长"},
        {std::errc::too_many_symbolic_link_levels, "符号链接层数太多"},
        {std::errc::too_many_files_open, "打开的文件太多"},
        {std::errc::too_many_files_open_in_system, "打开的文件太多"},
        {std::errc::not_enough_memory, "内存不足"},
        {std::errc::io_error, "读写磁盘出错"},
        {std::errc::file_too_large, "文件过大"},
        {std::errc::text_file_busy, "文件正被使用"},
        {std::errc::device_or_resource_busy, "文件正被使用"},
        {std::errc::invalid_argument, "文件名无效"},
        {std::errc::no_such_device, "设备不存在"},
        {std::errc::no_such_device_or_address, "设备不存在"},
    };
    // The first match wins; duplicate wording such as the two "权限不足" entries only groups codes.
    for (const auto& [code, reason] : kReasons) {
        if (error == code) {
            return QString::fromUtf8(reason);
        }
    }
    // A system code the table lacks still shows its number, e.g. "系统错误（错误号 N）".
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        return QStringLiteral("系统错误（错误号 %1）").arg(error.value());
    }
    return QStringLiteral("未知错误（%1）").arg(error.value());
}

}  // namespace rotafor::services
