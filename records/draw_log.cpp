#include "records/draw_log.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <unistd.h>

#include "framework/profile/atomic_write.h"
#include "records/csv_fields.h"

namespace rotafor::drawlog {
namespace {

constexpr std::string_view kQuantity = "数量";
constexpr std::string_view kProbability = "概率";
constexpr std::string_view kYes = "是";
constexpr std::string_view kNo = "否";
constexpr std::string_view kWin = "中奖";
constexpr std::string_view kUndo = "撤销";

template <typename Number>
bool parseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<Entry> parseLine(std::string_view line) {
    const std::vector<std::string> fieldTexts = csv::split(line);
    if (fieldTexts.size() < 7) {
        return std::nullopt;
    }
    const std::vector<std::string_view> fields(fieldTexts.begin(), fieldTexts.end());
    Entry entry;
    if (!parseNumber(fields[0], entry.drawNumber) || !parseNumber(fields[2], entry.slot) ||
        entry.slot < 1 || entry.slot > draw::kSlotCount) {
        return std::nullopt;
    }
    entry.time = std::string(fields[1]);
    if (fields[3] == kQuantity) {
        entry.mode = draw::DrawMode::Quantity;
    } else if (fields[3] == kProbability) {
        entry.mode = draw::DrawMode::Probability;
    } else {
        return std::nullopt;
    }
    if (!fields[4].empty()) {
        std::int64_t stock = 0;
        if (!parseNumber(fields[4], stock)) {
            return std::nullopt;
        }
        entry.stockLeft = stock;
    }
    entry.designated = fields[5] == kYes;
    if (fields[6] == kWin) {
        entry.kind = Kind::Win;
    } else if (fields[6] == kUndo) {
        entry.kind = Kind::Undo;
    } else {
        return std::nullopt;
    }
    std::string* const extras[] = {&entry.prizeName, &entry.prizeValue, &entry.reason};
    for (size_t i = 0; i < std::size(extras) && 7 + i < fieldTexts.size(); ++i) {
        *extras[i] = fieldTexts[7 + i];
    }
    return entry;
}

std::error_code lastError() {
    return {errno, std::generic_category()};
}

std::error_code writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return lastError();
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

}  // namespace

LocalTime SystemWallClock::now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(local.tm_gmtoff / 60)};
}

std::string isoText(const LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

std::string formatLine(const Entry& entry) {
    std::string line = std::to_string(entry.drawNumber);
    line += ',';
    line += entry.time;
    line += ',';
    line += std::to_string(entry.slot);
    line += ',';
    line += entry.mode == draw::DrawMode::Quantity ? kQuantity : kProbability;
    line += ',';
    if (entry.stockLeft) {
        line += std::to_string(*entry.stockLeft);
    }
    line += ',';
    line += entry.designated ? kYes : kNo;
    line += ',';
    line += entry.kind == Kind::Win ? kWin : kUndo;
    for (const std::string* extra : {&entry.prizeName, &entry.prizeValue, &entry.reason}) {
        line += ',';
        line += csv::quoted(*extra);
    }
    line += "\r\n";
    return line;
}

std::vector<Entry> parse(std::string_view content) {
    if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        content.remove_prefix(kByteOrderMark.size());
    }
    std::vector<Entry> entries;
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (auto entry = parseLine(line)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

std::error_code append(const std::string& path, const Entry& entry) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return lastError();
    }
    std::string bytes;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size == 0) {
        bytes = std::string(kByteOrderMark) + std::string(kHeader) + "\r\n";
    }
    bytes += formatLine(entry);
    std::error_code error = size < 0 ? lastError() : writeAll(fd, bytes);
    if (!error && ::fsync(fd) != 0) {
        error = lastError();
    }
    if (::close(fd) != 0 && !error) {
        error = lastError();
    }
    return error;
}

std::error_code read(const std::string& path, std::vector<Entry>& entries) {
    std::string content;
    if (const auto error = profile::readWholeFile(path, content)) {
        entries.clear();
        return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
    }
    entries = parse(content);
    return {};
}

int nextDrawNumber(const std::vector<Entry>& entries) {
    int last = 0;
    for (const Entry& entry : entries) {
        if (entry.kind == Kind::Win && entry.drawNumber > last) {
            last = entry.drawNumber;
        }
    }
    return last + 1;
}

std::optional<Entry> lastUndoable(const std::vector<Entry>& entries) {
    std::set<int> undone;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->kind == Kind::Undo) {
            undone.insert(it->drawNumber);
        } else if (undone.count(it->drawNumber) == 0) {
            return *it;
        }
    }
    return std::nullopt;
}

std::array<int, draw::kSlotCount> netWins(const std::vector<Entry>& entries) {
    std::array<int, draw::kSlotCount> wins{};
    for (const Entry& entry : entries) {
        wins[static_cast<size_t>(entry.slot - 1)] += entry.kind == Kind::Win ? 1 : -1;
    }
    return wins;
}

}  // namespace rotafor::drawlog
