#pragma once

#include <system_error>

#include <QString>

namespace rotafor::services {

// Why a file could not be read or written, in the operator's words ("权限不足",
// "磁盘已满" ...); never the system's English text.
QString failureReason(std::error_code error);

}  // namespace rotafor::services
