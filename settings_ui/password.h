#pragma once

#include <string>
#include <string_view>

namespace rotafor::password {

// The stored form of a UTF-8 password: its GBK bytes scrambled with the configured key and a
// fresh salt.
std::string toStored(std::string_view password);

// The UTF-8 password of a stored form; empty for an empty or missing value.
std::string fromStored(std::string_view stored);

}  // namespace rotafor::password
