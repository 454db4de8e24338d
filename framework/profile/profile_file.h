#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Windows-profile (INI) items on byte texts. Sections, keys and values are the bytes that
// stand in the file (GBK for Rotafor's files); callers convert.
namespace rotafor::profile {

// A value comes back cut to this many bytes, as through a 10240-byte read buffer.
inline constexpr std::size_t kMaxValueBytes = 10239;

// --- On file contents -------------------------------------------------------------------

// The value of `key` in `section`, or nothing when the section or key is missing. Lookup
// ignores ASCII letter case; blanks around the value and one pair of enclosing quotes are
// removed; the value is cut to kMaxValueBytes.
std::optional<std::string> findValue(std::string_view content, std::string_view section,
                                     std::string_view key);

// `content` with key = value written in section (section and key created when missing).
// No value: the key is deleted. No key: the whole section is deleted. Every other byte of
// the content stays as it was.
std::string withItem(std::string_view content, std::string_view section,
                     std::optional<std::string_view> key, std::optional<std::string_view> value);

// --- On files ---------------------------------------------------------------------------

// One complete read of the file. Leading blanks and control bytes of path, section and key
// are skipped; if any of them is then empty the result is empty, whatever the default.
std::string readItem(std::string_view path, std::string_view section, std::string_view key,
                     std::string_view defaultValue = {});

// One complete write of the file (see withItem); the file is replaced atomically.
// Returns the reason when the write failed.
std::error_code writeItem(std::string_view path, std::string_view section,
                          std::optional<std::string_view> key,
                          std::optional<std::string_view> value);

}  // namespace rotafor::profile
