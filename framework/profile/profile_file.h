#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Windows-profile (INI) items on byte texts. Sections, keys and values are the bytes that
// stand in the file (GBK for Rotafor's files); callers convert. A UTF-8 byte order mark before
// the first line is skipped and kept; CR LF, LF and a bare CR each end a line; a line that is
// neither a section header nor holds "=" is no item.
namespace rotafor::profile {

// A value comes back cut to at most this many bytes, as through a 10240-byte read buffer,
// never in the middle of a double-byte character.
inline constexpr std::size_t kMaxValueBytes = 10239;

// --- On file contents -------------------------------------------------------------------

// The value of `key` in `section`, or nothing when the section or key is missing. Lookup
// ignores ASCII letter case; blanks around the value and one pair of enclosing quotes are
// removed; the value is cut to kMaxValueBytes.
std::optional<std::string> findValue(std::string_view content, std::string_view section,
                                     std::string_view key);

// The keys and values of `section` in the order they stand, each value as findValue gives it.
std::vector<std::pair<std::string, std::string>> sectionItems(std::string_view content,
                                                              std::string_view section);

// True when the content starts with a UTF-8 byte order mark: its texts are UTF-8, not GBK.
bool startsWithByteOrderMark(std::string_view content);

// `content` with key = value written in section (section and key created when missing).
// No value: the key is deleted. No key: the whole section is deleted. Every other byte of
// the content stays as it was.
std::string withItem(std::string_view content, std::string_view section,
                     std::optional<std::string_view> key, std::optional<std::string_view> value);

// One change of a write: key = value in section. No value deletes the key, no key deletes
// the whole section.
struct ItemChange {
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;
};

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

// Several changes made to one reading of the file, in order, and put into it with ONE atomic
// replacement: afterwards the file holds all of them or, when the write failed, none.
// A change with a blank section or key fails the whole write before anything is touched.
std::error_code writeItems(std::string_view path, const std::vector<ItemChange>& changes);

// The same, with the changes made from the file's current contents (empty for a missing
// file), for changes that depend on them: their encoding, a count to add to.
using ChangesFor = std::function<std::vector<ItemChange>(std::string_view content)>;
std::error_code writeItems(std::string_view path, const ChangesFor& changesFor);

}  // namespace rotafor::profile
