#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/draw_log.h"
#include "records/settings_store.h"

// What a finance office reconciles, per period between two clearings and for the whole
// event: per prize its name, value and quantity as they were when it was drawn, the wins, the
// undos, what is left and the amount given (value × wins less undos), in whole cents.
//
// Every row adds up: 数量 − (已中奖 − 已撤销) = 剩余 (quantity mode), and 金额 = Σ value of each
// win − Σ value of each undo. The quantity of a prize is taken from the log itself: a 设置
// line's table, a win line's table, a win or undo line's 剩余数量 plus the wins since the
// clearing; the settings file only gives what the log never says.
namespace rotafor::drawlog {

// "399" -> 39900, "12.5" -> 1250, "1,299.00元" -> 129900; nothing for an empty text or one that
// is no sum of money.
std::optional<std::int64_t> parseCents(std::string_view text);
// 129900 -> "1299.00"
std::string centsText(std::int64_t cents);

struct PrizeSummary {
    int slot = 0;  // 0 for the totals
    std::string name;
    std::string value;
    // The stored prize number (a weight in the probability mode); nothing when unknown.
    std::int64_t quantity = 0;
    int won = 0;         // win lines
    int undone = 0;      // undo lines
    int designated = 0;  // wins that were designated results
    // Quantity mode: quantity less the wins not undone; nothing otherwise.
    std::optional<std::int64_t> left;
    std::int64_t amountCents = 0;  // Σ value of the wins less Σ value of the undos
    int unvalued = 0;              // wins and undos whose value is no sum of money
    bool overGiven = false;        // quantity mode: more given than the quantity
    std::int64_t net() const { return won - undone; }
};

struct Period {
    int number = 0;  // 1-based
    draw::DrawMode mode = draw::DrawMode::Quantity;
    std::string firstTime;  // the first and the last line of the period, shown times
    std::string lastTime;
    std::array<PrizeSummary, draw::kSlotCount> prizes{};
    PrizeSummary totals;
    // The clearing that ended the period; nothing for the period still running.
    std::optional<Entry> clearing;
};

struct Summary {
    std::string event;  // the main title
    draw::DrawMode mode = draw::DrawMode::Quantity;
    // The whole event: quantities as they were at the last line, every win and undo.
    std::array<PrizeSummary, draw::kSlotCount> prizes{};
    PrizeSummary totals;    // the sums of the rows
    std::string firstTime;  // shown as 年-月-日 时:分:秒; empty for an empty log
    std::string lastTime;
    std::vector<Period> periods;  // at least one
    int clearings = 0;
};

// The inputs a summary takes from the settings and results files where the log says nothing.
struct PrizeSettings {
    std::string event;
    draw::DrawMode mode = draw::DrawMode::Quantity;
    std::array<std::string, draw::kSlotCount> names;
    std::array<std::string, draw::kSlotCount> values;
    std::array<double, draw::kSlotCount> quantities{};
    std::array<double, draw::kSlotCount> counts{};
};

PrizeSettings prizeSettings(const settings::SettingsStore& store);
Summary summarize(const std::vector<Entry>& entries, const PrizeSettings& prizes);

// "数量" or "概率", as in the log.
std::string modeText(draw::DrawMode mode);

// "第1段（开始 至 2026-12-13 20:40:03 清空）"-like heading of a period.
std::string periodTitle(const Period& period);

}  // namespace rotafor::drawlog
