#pragma once

#include <string>

namespace rotafor {

// Simulates `draws` draws on the prizes and results of the data directory and returns the
// table for the operator. Reads the settings as a draw would; writes nothing.
std::string simulateCommand(const std::string& dataDirectory, long long draws);

}  // namespace rotafor
