/*
 * Turns the draw log's entries into a per-prize summary, both for the whole log and for each
 * period between clearings. summarize walks the entries once, in order. A Known holds the mode,
 * stored prize numbers, names and values the log has told so far, and addLine counts wins, undos
 * and amounts into the current period's row and the overall row. Each clearing closes a period
 * through finish, which fills names, values and quantities from Known, falls back to the
 * PrizeSettings read from the settings store, then works out what is left and the totals. Prize
 * values are carried as whole cents through parseCents and centsText.
 */
#include "records/draw_log_summary.h"

#include <algorithm>
#include <cmath>

#include "records/log_times.h"

namespace rotafor::drawlog {
namespace {

constexpr std::int64_t kMaxCents = 999'999'999'999'999;

// Turns a settings quantity into a whole number: NaN and infinities give 0, and other values are
// clamped to ±9e15 and cut toward zero, so 3.7 gives 3 and -2.5 gives -2.
std::int64_t whole(double number) {
    if (!std::isfinite(number)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::trunc(std::clamp(number, -9e15, 9e15)));
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Slot 1 maps to element 0; both callers pass only slots in 1..kSlotCount.
size_t index(int slot) {
    return static_cast<size_t>(slot - 1);
}

// What the walk through the log knows at a line: the stored numbers, the names and values.
struct Known {
    draw::DrawMode mode = draw::DrawMode::Quantity;
    // The prize number per slot last learned from the log, from a settings line, a win's table or
    // a quantity-mode stock; while it is empty, finish uses the settings quantity.
    std::array<std::optional<std::int64_t>, draw::kSlotCount> stored{};
    std::array<std::string, draw::kSlotCount> names;
    std::array<std::string, draw::kSlotCount> values;
};

// An undo counts against the row and takes its value back off the amount; a value parseCents
// cannot read, an empty one included, adds to unvalued instead.
void addLine(PrizeSummary& row, const Entry& entry) {
    const int sign = entry.kind == Kind::Win ? 1 : -1;
    if (entry.kind == Kind::Win) {
        ++row.won;
        row.designated += entry.designated ? 1 : 0;
    } else {
        ++row.undone;
    }
    if (const auto cents = parseCents(entry.prizeValue)) {
        row.amountCents += sign * *cents;
    } else {
        ++row.unvalued;
    }
}

// Only quantity mode has a stock: what is left is the quantity less the row's net, and a negative
// result marks the prize as given out more often than it had.
void settle(PrizeSummary& row, draw::DrawMode mode) {
    if (mode == draw::DrawMode::Quantity) {
        row.left = row.quantity - row.net();
        row.overGiven = *row.left < 0;
    } else {
        row.left.reset();
        row.overGiven = false;
    }
}

void addToTotals(PrizeSummary& totals, const PrizeSummary& row) {
    totals.quantity += row.quantity;
    totals.won += row.won;
    totals.undone += row.undone;
    totals.designated += row.designated;
    totals.amountCents += row.amountCents;
    totals.unvalued += row.unvalued;
    totals.overGiven = totals.overGiven || row.overGiven;
    // Totals have something left only when some row has, so in probability mode it stays empty.
    if (row.left) {
        totals.left = totals.left.value_or(0) + *row.left;
    }
}

// Names, values and quantities as known now, then what is left and the totals.
void finish(std::array<PrizeSummary, draw::kSlotCount>& rows, PrizeSummary& totals,
            const Known& known, const PrizeSettings& prizes) {
    totals = PrizeSummary{};
    for (size_t i = 0; i < rows.size(); ++i) {
        PrizeSummary& row = rows[i];
        row.slot = static_cast<int>(i) + 1;
        // The log's latest name wins over the setting. The value comes from the log whenever the
        // log knew a name or a value for the slot, so a line with a name and no value keeps the
        // value empty.
        row.name = known.names[i].empty() ? prizes.names[i] : known.names[i];
        row.value =
            known.values[i].empty() && known.names[i].empty() ? prizes.values[i] : known.values[i];
        row.quantity = known.stored[i].value_or(whole(prizes.quantities[i]));
        settle(row, known.mode);
        addToTotals(totals, row);
    }
}

}  // namespace

// Spaces, a leading ¥ or ￥ and a trailing 元 are dropped, and a comma before the point is a
// thousands separator unless it is first or last. A third decimal rounds and later ones are
// ignored, so "¥1,299.5元" gives 129950 and "12.345" gives 1235. A sign, any other character, no
// digit or too many units give nothing.
std::optional<std::int64_t> parseCents(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    for (std::string_view sign : {"¥", "￥"}) {
        if (startsWith(text, sign)) {
            text.remove_prefix(sign.size());
        }
    }
    if (endsWith(text, "元")) {
        text.remove_suffix(std::string_view("元").size());
    }
    std::int64_t units = 0;
    std::int64_t cents = 0;
    int decimals = -1;  // digits after the point; -1 before it
    bool digits = false;
    bool roundUp = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            if (decimals < 0) {
                units = units * 10 + (c - '0');
                // Stops before units * 100 can overflow.
                if (units > kMaxCents / 100) {
                    return std::nullopt;
                }
            } else if (decimals < 2) {
                cents = cents * 10 + (c - '0');
                ++decimals;
            } else if (decimals == 2) {
                roundUp = c >= '5';  // half a cent and more is a cent
                ++decimals;
            }
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else if (c == ',' && decimals < 0 && i > 0 && i + 1 < text.size()) {
            continue;  // a thousands separator
        } else {
            return std::nullopt;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    // With one decimal, as in "2.5", that digit stands for tens of cents: 50.
    if (decimals == 1) {
        cents *= 10;
    }
    return units * 100 + cents + (roundUp ? 1 : 0);
}

std::string centsText(std::int64_t cents) {
    const bool negative = cents < 0;
    // Negating as unsigned keeps the most negative value from overflowing; -5 gives "-0.05".
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2) {
        fraction.insert(0, 1, '0');
    }
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

std::string modeText(draw::DrawMode mode) {
    return mode == draw::DrawMode::Quantity ? "数量" : "概率";
}

std::string periodTitle(const Period& period) {
    std::string title = "第" + std::to_string(period.number) + "段";
    const std::string from = period.firstTime.empty() ? "没有抽奖" : period.firstTime;
    // A closed period runs from its first draw, or says there was none, up to the clearing; the
    // open one says it is still running.
    if (period.clearing) {
        title += "（" + from + " 至 " + displayTime(period.clearing->time) + " 清空中奖）";
    } else if (period.firstTime.empty()) {
        title += "（进行中，没有抽奖）";
    } else {
        title += "（" + from + " 起，进行中）";
    }
    return title;
}

PrizeSettings prizeSettings(const settings::SettingsStore& store) {
    PrizeSettings prizes;
    prizes.event = store.titleAtStartup(settings::Title::Main);
    prizes.mode = store.drawMode();
    for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
        prizes.names[index(slot)] = store.prizeName(slot);
        prizes.values[index(slot)] = store.prizeValue(slot);
    }
    prizes.quantities = store.prizeNumbers();
    prizes.counts = store.winCounts();
    return prizes;
}

Summary summarize(const std::vector<Entry>& entries, const PrizeSettings& prizes) {
    Summary summary;
    summary.event = prizes.event;
    // Known is never reset at a clearing: stored numbers, names and values carry into the next
    // period.
    Known known;
    known.mode = prizes.mode;
    // The log's first line of a draw says the mode the event began with.
    for (const Entry& entry : entries) {
        // The mode of the first win, undo or settings line replaces the settings' mode as the one
        // Known starts with.
        if (entry.kind == Kind::Win || entry.kind == Kind::Undo || entry.kind == Kind::Settings) {
            known.mode = entry.mode;
            break;
        }
    }
    std::array<std::int64_t, draw::kSlotCount> net{};  // since the last clearing
    Period period;
    period.number = 1;
    // Finishes the current period with what Known holds at this point, keeps it with its clearing
    // if it has one, and starts the next numbered period with the net counts back at zero.
    auto closePeriod = [&](const Entry* clearing) {
        period.mode = known.mode;
        finish(period.prizes, period.totals, known, prizes);
        if (clearing != nullptr) {
            period.clearing = *clearing;
        }
        summary.periods.push_back(period);
        const int next = period.number + 1;
        period = Period{};
        period.number = next;
        net = {};
    };
    for (const Entry& entry : entries) {
        // A period's first time is that of its first win or undo; settings and link lines do not
        // start it.
        if (period.firstTime.empty() && (entry.kind == Kind::Win || entry.kind == Kind::Undo)) {
            period.firstTime = displayTime(entry.time);
        }
        if (entry.kind == Kind::Link) {
            continue;
        }
        if (entry.kind == Kind::Settings) {
            known.mode = entry.mode;
            if (entry.table) {
                for (size_t i = 0; i < known.stored.size(); ++i) {
                    known.stored[i] = (*entry.table)[i];
                }
            }
            continue;
        }
        if (entry.kind == Kind::Clear) {
            if (period.firstTime.empty()) {
                period.firstTime = displayTime(entry.time);
            }
            period.lastTime = displayTime(entry.time);
            ++summary.clearings;
            closePeriod(&entry);
            continue;
        }
        period.lastTime = displayTime(entry.time);
        // A line with a slot outside 1..kSlotCount still moves the period's last time but is
        // otherwise left out.
        if (entry.slot < 1 || entry.slot > draw::kSlotCount) {
            continue;
        }
        const size_t i = index(entry.slot);
        known.mode = entry.mode;
        if (entry.kind == Kind::Win && entry.table) {
            // The table the candidates were built from: the stock before this win, or the
            // weights.
            for (size_t k = 0; k < known.stored.size(); ++k) {
                // In quantity mode, the table's stock plus this period's net wins gives back the
                // prize number: a stock of 5 after one win since the clearing means 6.
                known.stored[k] =
                    (*entry.table)[k] + (entry.mode == draw::DrawMode::Quantity ? net[k] : 0);
            }
        }
        net[i] += entry.kind == Kind::Win ? 1 : -1;
        // The stock left after the line, plus the net that includes it, gives the same number:
        // with 6 stored, a second win leaving 4 gives 4 + 2, and an undo then leaving 5 gives 5 +
        // 1.
        if (entry.mode == draw::DrawMode::Quantity && entry.stockLeft) {
            known.stored[i] = *entry.stockLeft + net[i];
        }
        // A line with neither a name nor a value leaves the last known ones.
        if (!entry.prizeName.empty() || !entry.prizeValue.empty()) {
            known.names[i] = entry.prizeName;
            known.values[i] = entry.prizeValue;
        }
        addLine(period.prizes[i], entry);
        // The overall row counts lines from every period, while its quantity in finish is the one
        // known at the log's end.
        addLine(summary.prizes[i], entry);
    }
    // A trailing period without a win or undo is dropped unless it would be the only one, so an
    // empty log still gives one period.
    if (summary.periods.empty() || !period.firstTime.empty()) {
        closePeriod(nullptr);
    }
    summary.mode = known.mode;
    finish(summary.prizes, summary.totals, known, prizes);
    // The overall times are those of the first and last lines of any kind, links and settings
    // included.
    if (!entries.empty()) {
        summary.firstTime = displayTime(entries.front().time);
        summary.lastTime = displayTime(entries.back().time);
    }
    return summary;
}

}  // namespace rotafor::drawlog
