#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/draw_log.h"
#include "records/settings_store.h"

// What a finance office reconciles: per prize its name, the draw mode, the stored quantity,
// the wins and undos of the log, and what is left; with totals, the event and the time span.
namespace rotafor::drawlog {

struct PrizeSummary {
    int slot = 0;
    std::string name;
    std::string value;
    std::int64_t quantity = 0;  // the stored prize number (a weight in the probability mode)
    int won = 0;                // win lines of the log
    int undone = 0;             // undo lines of the log
    // Quantity mode: the quantity less the count in the results file; nothing otherwise.
    std::optional<std::int64_t> left;
};

struct Summary {
    std::string event;  // the main title
    draw::DrawMode mode = draw::DrawMode::Quantity;
    std::array<PrizeSummary, draw::kSlotCount> prizes{};
    PrizeSummary totals;    // slot 0, the sums of the rows
    std::string firstTime;  // shown as 年-月-日 时:分:秒; empty for an empty log
    std::string lastTime;
};

// The inputs a summary needs from the settings and results files.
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

}  // namespace rotafor::drawlog
