#include "records/draw_log_summary.h"

#include <algorithm>
#include <cmath>

#include "records/log_times.h"

namespace rotafor::drawlog {
namespace {

std::int64_t whole(double number) {
    if (!std::isfinite(number)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::trunc(std::clamp(number, -9e15, 9e15)));
}

}  // namespace

std::string modeText(draw::DrawMode mode) {
    return mode == draw::DrawMode::Quantity ? "数量" : "概率";
}

PrizeSettings prizeSettings(const settings::SettingsStore& store) {
    PrizeSettings prizes;
    prizes.event = store.titleAtStartup(settings::Title::Main);
    prizes.mode = store.drawMode();
    for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
        prizes.names[static_cast<size_t>(slot - 1)] = store.prizeName(slot);
        prizes.values[static_cast<size_t>(slot - 1)] = store.prizeValue(slot);
    }
    prizes.quantities = store.prizeNumbers();
    prizes.counts = store.winCounts();
    return prizes;
}

Summary summarize(const std::vector<Entry>& entries, const PrizeSettings& prizes) {
    Summary summary;
    summary.event = prizes.event;
    summary.mode = prizes.mode;
    for (size_t i = 0; i < summary.prizes.size(); ++i) {
        PrizeSummary& row = summary.prizes[i];
        row.slot = static_cast<int>(i) + 1;
        row.name = prizes.names[i];
        row.value = prizes.values[i];
        row.quantity = whole(prizes.quantities[i]);
        if (prizes.mode == draw::DrawMode::Quantity) {
            row.left = row.quantity - whole(prizes.counts[i]);
        }
    }
    for (const Entry& entry : entries) {
        if (entry.slot < 1 || entry.slot > draw::kSlotCount) {
            continue;
        }
        PrizeSummary& row = summary.prizes[static_cast<size_t>(entry.slot - 1)];
        if (entry.kind == Kind::Win) {
            ++row.won;
        } else if (entry.kind == Kind::Undo) {
            ++row.undone;
        }
    }
    PrizeSummary& totals = summary.totals;
    for (const PrizeSummary& row : summary.prizes) {
        totals.quantity += row.quantity;
        totals.won += row.won;
        totals.undone += row.undone;
        if (row.left) {
            totals.left = totals.left.value_or(0) + *row.left;
        }
    }
    if (!entries.empty()) {
        summary.firstTime = displayTime(entries.front().time);
        summary.lastTime = displayTime(entries.back().time);
    }
    return summary;
}

}  // namespace rotafor::drawlog
