#include "framework/io/windows_path.h"

#include <algorithm>
#include <cerrno>
#include <windows.h>

namespace rotafor::io::windows {

std::wstring widePath(const std::string& utf8) {
    // One wide character per UTF-8 byte is always enough, since each byte yields at most one
    // UTF-16 unit. The result is then cut to the count written, or to empty when the conversion
    // fails.
    std::wstring wide(utf8.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                      wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<size_t>(std::max(n, 0)));
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    // Paths under 248 characters, and paths already in long form, are returned as they are.
    if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0) {
        return wide;
    }
    // The long form takes only a full path without "." and ".." in it: a relative one (from
    // --data-dir) is made full, and every one is made plain, first.
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    // The first call gives the size including the terminator, and the second gives the length
    // without it. A second result that is not below the size means the path could not be made
    // full, so the short form is returned.
    const DWORD got = size > 0 ? GetFullPathNameW(wide.c_str(), size, full.data(), nullptr) : 0;
    if (got == 0 || got >= size) {
        return wide;
    }
    full.resize(got);
    wide = std::move(full);
    if (wide.rfind(L"\\\\", 0) == 0) {
        // "\\server\share\x" becomes "\\?\UNC\server\share\x".
        wide.replace(0, 2, L"\\\\?\\UNC\\");  // \\server\share\...
    } else {
        wide.insert(0, L"\\\\?\\");
    }
    return wide;
}

std::string utf8Of(const std::wstring& wide) {
    // Each UTF-16 unit gives at most three UTF-8 bytes.
    std::string utf8(wide.size() * 3 + 1, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(static_cast<size_t>(std::max(n, 0)));
    return utf8;
}

bool isDeviceName(const std::string& path) {
    // Only the last name counts, taken after the last '/', '\' or ':'. Everything from its first
    // dot is dropped, trailing spaces are removed, and ASCII letters are made upper case. So
    // "C:/data/nul.txt" and "aux .log" are device names, while "COM10" (five letters) and "COM0"
    // are not.
    const auto slash = path.find_last_of("/\\:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL") {
        return true;
    }
    return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) &&
           name[3] >= '1' && name[3] <= '9';
}

std::error_code errorOf(unsigned long windowsError) {
    // Any Windows error not listed below becomes EIO.
    int number = EIO;
    switch (windowsError) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            number = ENOENT;
            break;
        case ERROR_ACCESS_DENIED:
            number = EACCES;
            break;
        case ERROR_WRITE_PROTECT:
            number = EROFS;
            break;
        case ERROR_SHARING_VIOLATION:  // another program holds the file open
        case ERROR_LOCK_VIOLATION:
            number = EBUSY;
            break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            number = EEXIST;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            number = ENOSPC;
            break;
        case ERROR_FILENAME_EXCED_RANGE:
            number = ENAMETOOLONG;
            break;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_PARAMETER:
            number = EINVAL;
            break;
        case ERROR_DIRECTORY:
            number = ENOTDIR;
            break;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            number = ENOMEM;
            break;
        default:
            break;
    }
    return {number, std::generic_category()};
}

std::error_code lastError() {
    return errorOf(GetLastError());
}

}  // namespace rotafor::io::windows
