/*
 * quoted() builds one field for a line, and split() takes a line apart again in one pass over its
 * bytes, tracking only whether it is inside a quoted part.
 */
#include "records/csv_fields.h"

namespace rotafor::csv {

std::string quoted(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (const char c : field) {
        // Line breaks become spaces before the quoting test, so a field holding a line break and
        // no comma or quote still goes out bare.
        text += (c == '\r' || c == '\n') ? ' ' : c;
    }
    if (text.find_first_of(",\"") == std::string::npos) {
        return text;
    }
    std::string result = "\"";
    for (const char c : text) {
        // Each quote is doubled inside the surrounding quotes: ab"c becomes "ab""c".
        if (c == '"') {
            result += '"';
        }
        result += c;
    }
    result += '"';
    return result;
}

bool split(std::string_view line, char separator, std::vector<std::string>& fields,
           BlankTest isBlank, std::vector<std::size_t>* starts) {
    // A line always yields at least one field: empty input gives one empty field, and "a," gives a
    // and an empty field.
    fields.assign(1, std::string());
    if (starts != nullptr) {
        starts->assign(1, 0);
    }
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                inQuotes = false;
            }
        } else if (c == '"' && (isBlank == nullptr || isBlank(fields.back()))) {
            // Blanks read before the opening quote are dropped, so  "x" gives x.
            if (isBlank != nullptr) {
                fields.back().clear();
            }
            inQuotes = true;
        } else if (c == separator) {
            fields.emplace_back();
            if (starts != nullptr) {
                // The next field starts at the byte after the separator.
                starts->push_back(i + 1);
            }
        } else {
            fields.back() += c;
        }
    }
    return !inQuotes;
}

std::vector<std::string> split(std::string_view line) {
    std::vector<std::string> fields;
    split(line, ',', fields);
    return fields;
}

}  // namespace rotafor::csv
