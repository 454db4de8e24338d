#pragma once
// The corpus's field format (see profile_corpus.py), for both runners of the corpus.
#include <optional>
#include <string>

namespace corpus {

// "-" is absent, "=" empty, anything else hex.
inline std::optional<std::string> unhex(const std::string& field) {
    if (field == "-") {
        return std::nullopt;
    }
    std::string out;
    if (field == "=") {
        return out;
    }
    for (size_t i = 0; i + 1 < field.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(field.substr(i, 2), nullptr, 16)));
    }
    return out;
}

inline std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "=" : out;
}

}  // namespace corpus
