#pragma once

#include <string>
#include <system_error>

// Paths on Windows: the program's UTF-8 paths become wide-character ones (never the ANSI code
// page, which cannot hold every Chinese name), and Windows' error numbers become errno values.
namespace rotafor::io::windows {

// Slashes become backslashes; an absolute path too long for MAX_PATH gets the "\\?\" prefix.
std::wstring widePath(const std::string& utf8);
std::string utf8Of(const std::wstring& wide);

// True for the names Windows gives to devices in every folder: CON, PRN, AUX, NUL, COM1-9 and
// LPT1-9, with any extension and in any letter case ("nul.txt" is NUL, too).
bool isDeviceName(const std::string& path);

// GetLastError() as an errno value.
std::error_code lastError();
std::error_code errorOf(unsigned long windowsError);

}  // namespace rotafor::io::windows
