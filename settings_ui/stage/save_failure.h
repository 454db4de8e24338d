#pragma once

#include <system_error>

#include <QString>

namespace rotafor {

// Tells the operator that a setting did not reach the disk and why. Returns true when there
// was such a failure.
bool reportSaveFailure(const std::error_code& error);

}  // namespace rotafor
