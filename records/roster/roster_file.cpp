/*
 * Keeps the roster as a CSV file in the data folder, and turns imported files or pasted text into
 * an Import. formatRoster() builds the exact bytes that writeRoster() replaces atomically and that
 * rosterDigest() hashes, so the digest matches the kept file. readRoster() reads that file back
 * through textRows() and fromRows(), the same path an imported text takes. importBytes() tells an
 * old binary workbook, an XLSX workbook and text apart by their leading bytes or file ending
 * before choosing a reader.
 */
#include "records/roster/roster_file.h"

#include "framework/io/regular_file.h"
#include "framework/profile/atomic_write.h"
#include "records/csv_fields.h"
#include "records/roster/xlsx_sheet.h"

namespace rotafor::roster {

namespace {

constexpr std::string_view kZipMagic = "PK\x03\x04";
constexpr std::string_view kOldWorkbookMagic = "\xD0\xCF\x11\xE0";

// Only ASCII A–Z in `text` are lowered, so `ending` must be given in lower case: "ROSTER.XLSX"
// matches ".xlsx".
bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) {
        return false;
    }
    text.remove_prefix(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != ending[i]) {
            return false;
        }
    }
    return true;
}

Import refused(std::string reason) {
    Import import;
    import.refusal = std::move(reason);
    return import;
}

}  // namespace

std::string rosterPath(const std::string& dataDirectory) {
    return dataDirectory + "/" + std::string(kFileName);
}

std::string formatRoster(const std::vector<Person>& people) {
    // Byte order mark, then the header, then one CR LF line per person, with each field passed
    // through csv::quoted.
    std::string content = "\xEF\xBB\xBF";
    content += std::string(kNameHeader) + "," + std::string(kIdHeader) + "," +
               std::string(kDepartmentHeader) + "\r\n";
    for (const Person& person : people) {
        content += csv::quoted(person.name) + "," + csv::quoted(person.id) + "," +
                   csv::quoted(person.department) + "\r\n";
    }
    return content;
}

std::string rosterDigest(const std::vector<Person>& people) {
    return sha256Hex(formatRoster(people));
}

std::error_code writeRoster(const std::string& dataDirectory, const std::vector<Person>& people) {
    return profile::writeFileAtomically(rosterPath(dataDirectory), formatRoster(people));
}

Import readRoster(const std::string& dataDirectory) {
    std::string content;
    // The kept file is read under the text limit, not the workbook one, since it is only ever read
    // as text.
    if (const auto error =
            io::readRegularFileUntold(rosterPath(dataDirectory), kTextFileLimit, content)) {
        Import import;
        import.readError = error;
        return import;
    }
    return fromRows(textRows(content));
}

Import importFile(const std::string& path) {
    std::string content;
    if (const auto error = io::readRegularFileUntold(path, kWorkbookFileLimit, content)) {
        Import import;
        import.readError = error;
        return import;
    }
    return importBytes(content, path);
}

Import importBytes(std::string_view bytes, std::string_view name) {
    // The old-workbook check comes first, so a .xls name is refused even when its bytes look like
    // text. A name ending in ".xlsx" does not match ".xls".
    if (bytes.starts_with(kOldWorkbookMagic) || endsWithIgnoringCase(name, ".xls")) {
        return refused("不能读取旧的 .xls 格式：请在表格程序里另存为 .xlsx 或 CSV 后再导入");
    }
    // Zip content, or an .xlsx or .xlsm name, sends the bytes to the workbook reader, whose
    // refusal is passed on in place of rows.
    if (bytes.starts_with(kZipMagic) || endsWithIgnoringCase(name, ".xlsx") ||
        endsWithIgnoringCase(name, ".xlsm")) {
        SheetReading sheet = readFirstSheet(bytes);
        if (!sheet.refusal.empty()) {
            return refused(std::move(sheet.refusal));
        }
        return fromRows(sheet.rows);
    }
    // Text gets the tighter 16 MB limit here, after importFile has read up to the workbook limit.
    if (bytes.size() > kTextFileLimit) {
        return refused("文件太大：名单文件不能超过 16 MB");
    }
    return fromRows(textRows(bytes));
}

// Pasted text is split and checked like a file's text, with no size check of its own.
Import importPasted(std::string_view utf8) {
    return fromRows(textRows(utf8));
}

}  // namespace rotafor::roster
