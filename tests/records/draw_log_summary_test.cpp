// The summary a finance office signs: per period between clearings and for the event, rows
// that add up, quantities and values as they were at draw time, amounts to the cent.
#include "records/draw_log_summary.h"

#include <gtest/gtest.h>

#include "records/draw_log.h"

namespace rotafor {
namespace {

using drawlog::Entry;
using drawlog::Kind;

// Writes the lines the program writes: the stock left after each line follows the stored
// numbers and the counts since the last clearing.
class Evening {
public:
    // Holds the stored quantity for each of the eight slots. Slots are numbered 1 to 8 and indexed
    // as slot - 1 throughout.
    explicit Evening(std::array<std::int64_t, 8> stored) : stored_(stored) {}

    // The win is counted before the stock is read, so stockLeft is the stock after this win: with
    // 2 stored and no earlier win it is 1.
    void win(int slot, bool designated = false) {
        Entry e = line(Kind::Win, ++number_, slot);
        ++count_[static_cast<size_t>(slot - 1)];
        e.designated = designated;
        e.stockLeft = stock(slot);
        wins_.push_back(e);
        entries.push_back(e);
    }
    // Needs at least one win since the last clearing. The undo line copies that win, with its draw
    // number and prize value, but gets a new time and the stock with that win returned.
    void undoLast() {
        Entry e = wins_.back();
        wins_.pop_back();
        e.kind = Kind::Undo;
        e.time = time();
        --count_[static_cast<size_t>(e.slot - 1)];
        e.stockLeft = stock(e.slot);
        entries.push_back(e);
    }
    // A clearing carries the last draw number and resets the counts. Stock after it starts again
    // from the stored numbers, and wins before it can no longer be undone.
    void clear(const std::string& reason) {
        Entry e;
        e.kind = Kind::Clear;
        e.drawNumber = number_;
        e.time = time();
        e.reason = reason;
        entries.push_back(e);
        count_ = {};
        wins_.clear();
    }
    // Affects only lines written afterwards; earlier lines keep the stockLeft they were given.
    void setStored(int slot, std::int64_t number) {
        stored_[static_cast<size_t>(slot - 1)] = number;
    }
    // Affects only later wins; an undo copies the value of the win it takes back.
    void setValue(int slot, const std::string& value) {
        values_[static_cast<size_t>(slot - 1)] = value;
    }
    // Chains every line to the check of the one before it, formats it, then parses the whole text.
    // The summary therefore sees only what survives being written and read.
    drawlog::Summary summary(const drawlog::PrizeSettings& settings = {}) const {
        // What the log says is read back from its text, as an export reads it.
        std::string text;
        std::string previous(drawlog::kChainStart);
        // Taken by value, so chaining sets check on a copy and entries stay as they were written.
        for (Entry e : entries) {
            drawlog::chain(e, previous);
            previous = e.check;
            text += drawlog::formatLine(e);
        }
        return drawlog::summarize(drawlog::parse(text), settings);
    }

    std::vector<Entry> entries;

private:
    // Names each prize after its slot and takes its value from the current values.
    Entry line(Kind kind, std::int64_t number, int slot) {
        Entry e;
        e.kind = kind;
        e.drawNumber = number;
        e.time = time();
        e.slot = slot;
        e.prizeName = "奖品" + std::to_string(slot);
        e.prizeValue = values_[static_cast<size_t>(slot - 1)];
        return e;
    }
    std::int64_t stock(int slot) const {
        return stored_[static_cast<size_t>(slot - 1)] - count_[static_cast<size_t>(slot - 1)];
    }
    // Each call adds one minute from 18:00, so the first line is at 18:01 and the times stay in
    // order. Past minute 59 the hour becomes 19.
    std::string time() {
        ++minute_;
        char text[40];
        std::snprintf(text, sizeof text, "2026-12-13 %02d:%02d:00+08:00", 18 + minute_ / 60,
                      minute_ % 60);
        return text;
    }

    std::array<std::int64_t, 8> stored_;
    std::array<std::int64_t, 8> count_{};
    // Values in several forms, plain, decimal, with a thousands separator and currency, empty and
    // non-numeric, for the summing of amounts.
    std::array<std::string, 8> values_{"5000", "1999.9",     "399",  "12.5",
                                       "",     "1,299.00元", "免费", "1"};
    std::vector<Entry> wins_;
    std::int64_t number_ = 0;
    int minute_ = 0;
};

// For every row, left must equal quantity minus net, and overGiven must hold exactly when left is
// negative. The totals must equal the column sums. Every row must have left set, so this check
// suits quantity mode.
void expectRowsAddUp(const std::array<drawlog::PrizeSummary, 8>& rows,
                     const drawlog::PrizeSummary& totals, const std::string& where) {
    drawlog::PrizeSummary sums;
    for (const drawlog::PrizeSummary& row : rows) {
        ASSERT_TRUE(row.left) << where << " slot " << row.slot;
        EXPECT_EQ(row.quantity - row.net(), *row.left) << where << " slot " << row.slot;
        EXPECT_EQ(row.overGiven, *row.left < 0) << where << " slot " << row.slot;
        sums.quantity += row.quantity;
        sums.won += row.won;
        sums.undone += row.undone;
        sums.amountCents += row.amountCents;
        // sums.left starts unset, so value_or(0) lets the first row begin the total.
        sums.left = sums.left.value_or(0) + *row.left;
    }
    EXPECT_EQ(totals.quantity, sums.quantity) << where;
    EXPECT_EQ(totals.won, sums.won) << where;
    EXPECT_EQ(totals.undone, sums.undone) << where;
    EXPECT_EQ(totals.amountCents, sums.amountCents) << where;
    EXPECT_EQ(totals.left, sums.left) << where;
}

// A finance office's evening: 97 prizes, 40 wins, 2 undos, one clearing in between.
TEST(DrawLogSummary, anEventWithAClearingAddsUpPerPeriodAndInTotal) {
    // The stored quantities add up to 1+2+4+8+10+15+20+37 = 97.
    Evening evening({1, 2, 4, 8, 10, 15, 20, 37});
    const int before[] = {1, 2, 3, 3, 4, 4, 5, 6, 7, 7, 8, 8, 8, 8, 6, 5, 7, 8};
    for (int slot : before) {
        evening.win(slot);
    }
    // The counts reset here, so the second period draws from the full stored numbers again.
    evening.clear("第二轮");
    const int after[] = {1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 5, 5, 4, 3, 8};
    for (int slot : after) {
        // The only slot-2 win of this period is marked designated, which gives totals.designated
        // of 1.
        evening.win(slot, slot == 2);
    }
    // The two undos take back the last two wins, on slots 8 and 3. The event nets 40 - 2 = 38
    // wins, leaving 97 - 38 = 59.
    evening.undoLast();
    evening.undoLast();
    const drawlog::Summary summary = evening.summary();

    EXPECT_EQ(summary.totals.quantity, 97);
    EXPECT_EQ(summary.totals.won, 40);
    EXPECT_EQ(summary.totals.undone, 2);
    EXPECT_EQ(summary.totals.left, 59);
    EXPECT_EQ(summary.totals.designated, 1);
    expectRowsAddUp(summary.prizes, summary.totals, "event");
    // The laptop of quantity 1, given once in each period, is given twice in the event.
    EXPECT_TRUE(summary.prizes[0].overGiven);
    EXPECT_EQ(summary.prizes[0].left, -1);
    EXPECT_FALSE(summary.prizes[3].overGiven);

    ASSERT_EQ(summary.periods.size(), 2u);
    EXPECT_EQ(summary.clearings, 1);
    const drawlog::Period& first = summary.periods[0];
    ASSERT_TRUE(first.clearing);
    EXPECT_EQ(first.clearing->reason, "第二轮");
    EXPECT_EQ(first.totals.won, 18);
    // The first period's 18 wins, none undone, leave 79 of 97.
    EXPECT_EQ(first.totals.left, 97 - 18);
    EXPECT_FALSE(first.prizes[0].overGiven);
    expectRowsAddUp(first.prizes, first.totals, "period 1");
    const drawlog::Period& second = summary.periods[1];
    EXPECT_FALSE(second.clearing);
    EXPECT_EQ(second.totals.won, 22);
    EXPECT_EQ(second.totals.undone, 2);
    // 22 wins less 2 undos nets 20, leaving 77.
    EXPECT_EQ(second.totals.left, 97 - 20);
    expectRowsAddUp(second.prizes, second.totals, "period 2");
    // The title runs from the time of the first line, minute 1, to the clearing, the nineteenth
    // line at minute 19.
    EXPECT_EQ(drawlog::periodTitle(first),
              "第1段（2026-12-13 18:01:00 至 2026-12-13 18:19:00 清空中奖）");
    EXPECT_EQ(drawlog::periodTitle(second), "第2段（2026-12-13 18:20:00 起，进行中）");
}

// Names, values and quantities come from the lines, not from the settings at export time.
TEST(DrawLogSummary, takesWhatTheLinesSayNotTheSettingsOfNow) {
    // Slot 1 stores 5 and slot 3 stores 3; no other slot is drawn.
    Evening evening({5, 0, 3, 0, 0, 0, 0, 0});
    evening.win(1);                 // 5000
    evening.setValue(1, "4000.5");  // the value changed during the event
    evening.win(1);
    evening.undoLast();  // takes back the win at 4000.5
    // This win is made at the new value, so the net wins on slot 1 are one at 5000 and one at
    // 4000.5.
    evening.win(1);
    evening.win(3, true);
    drawlog::PrizeSettings now;
    now.names = {"别的名称", "", "", "", "", "", "", ""};
    now.values = {"1", "", "", "", "", "", "", ""};
    now.quantities = {50, 0, 30, 0, 0, 0, 0, 0};
    now.mode = draw::DrawMode::Probability;
    const drawlog::Summary summary = evening.summary(now);
    const drawlog::PrizeSummary& laptop = summary.prizes[0];
    // The mode is taken from the lines, not from now.mode.
    EXPECT_EQ(summary.mode, draw::DrawMode::Quantity);
    EXPECT_EQ(laptop.name, "奖品1");
    EXPECT_EQ(laptop.value, "4000.5");
    EXPECT_EQ(laptop.quantity, 5);
    EXPECT_EQ(laptop.left, 3);
    // 5000 + 4000.5 is 500000 + 400050 cents, and with two net wins, 5 - 2 = 3 are left.
    EXPECT_EQ(laptop.amountCents, 500000 + 400050);
    EXPECT_EQ(summary.prizes[2].quantity, 3);
    EXPECT_EQ(summary.prizes[2].designated, 1);
    // A prize the log never names keeps the settings' numbers.
    EXPECT_EQ(summary.prizes[1].quantity, 0);
    // Slot 3's single win at 399 adds 39900 cents.
    EXPECT_EQ(summary.totals.amountCents, 500000 + 400050 + 39900);
    expectRowsAddUp(summary.prizes, summary.totals, "event");
}

// A 设置 line gives the new stored numbers; a win line's table gives the stock it was drawn
// from.
TEST(DrawLogSummary, settingsLinesAndWinTablesGiveTheQuantities) {
    // A settings line in the middle of the log sets slot 1 to 6. A later win line's table then
    // gives slot 3 a quantity of 7.
    Evening evening({2, 2, 0, 0, 0, 0, 0, 0});
    evening.win(1);
    Entry settings;
    settings.kind = Kind::Settings;
    settings.drawNumber = 1;
    settings.time = "2026-12-13 19:00:00+08:00";
    // This table replaces the stored quantities, so slot 1 becomes 6.
    settings.table = draw::PrizeTable{6, 2, 0, 0, 0, 0, 0, 0};
    settings.reason = "奖项设置";
    evening.entries.push_back(settings);
    Entry win;
    win.drawNumber = 2;
    win.time = "2026-12-13 19:01:00+08:00";
    win.slot = 2;
    win.table = draw::PrizeTable{5, 2, 7, 0, 0, 0, 0, 0};  // stock before: slot 1 gave one
    win.stockLeft = 1;
    evening.entries.push_back(win);
    const drawlog::Summary summary = evening.summary();
    // Slot 1's quantity of 6 comes from the settings line, and its one win leaves 5.
    EXPECT_EQ(summary.prizes[0].quantity, 6);
    EXPECT_EQ(summary.prizes[0].left, 5);
    EXPECT_EQ(summary.prizes[1].quantity, 2);
    EXPECT_EQ(summary.prizes[2].quantity, 7);
    expectRowsAddUp(summary.prizes, summary.totals, "event");
}

// One win on every slot plus second wins on slots 2 and 4; a quantity of 9 each keeps every row in
// stock.
TEST(DrawLogSummary, valuesOfEveryFormAddUpToTheCent) {
    Evening evening({9, 9, 9, 9, 9, 9, 9, 9});
    for (int slot = 1; slot <= 8; ++slot) {
        evening.win(slot);
    }
    evening.win(2);
    evening.win(4);
    const drawlog::Summary summary = evening.summary();
    EXPECT_EQ(summary.prizes[1].amountCents, 2 * 199990);
    EXPECT_EQ(summary.prizes[3].amountCents, 2 * 1250);
    EXPECT_EQ(summary.prizes[4].unvalued, 1);  // empty
    EXPECT_EQ(summary.prizes[5].amountCents, 129900);
    EXPECT_EQ(summary.prizes[6].unvalued, 1);  // "免费"
    // Slot 8's value of 1 adds 100 cents. Slots 5 and 7 add no amount and are counted as unvalued
    // instead.
    EXPECT_EQ(summary.totals.amountCents, 500000 + 2 * 199990 + 39900 + 2 * 1250 + 129900 + 100);
    EXPECT_EQ(summary.totals.unvalued, 2);
}

// parseCents accepts a non-negative amount with surrounding spaces, thousands commas, a trailing 元
// or a leading ¥. It rounds beyond two decimals, so 0.125 gives 13. Negative, malformed and
// oversized texts give nothing.
TEST(DrawLogSummary, moneyTexts) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> cents;
    };
    const Case cases[] = {
        {"399", 39900},
        {"12.5", 1250},
        {"0.05", 5},
        {" 7 ", 700},
        {"1,299.00元", 129900},
        {"¥88", 8800},
        {"0.125", 13},
        {"3.", 300},
        {"", std::nullopt},
        {"免费", std::nullopt},
        {"-5", std::nullopt},
        {"1.2.3", std::nullopt},
        {",5", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawlog::parseCents(c.text), c.cents) << c.text;
    }
    // Writes two decimals, with the sign kept ahead of a zero whole part, as in -0.50.
    EXPECT_EQ(drawlog::centsText(129905), "1299.05");
    EXPECT_EQ(drawlog::centsText(-50), "-0.50");
    EXPECT_EQ(drawlog::centsText(0), "0.00");
}

TEST(DrawLogSummary, probabilityModeHasNoStockToBalance) {
    Evening evening({1, 1, 1, 1, 1, 1, 1, 1});
    evening.win(1);
    evening.win(1);
    // These entries are changed after writing and passed straight to summarize, skipping the text
    // round trip. In Probability mode, without stockLeft, left stays unset and the quantity of 3
    // comes from the settings.
    auto entries = evening.entries;
    for (Entry& e : entries) {
        e.mode = draw::DrawMode::Probability;
        e.stockLeft.reset();
    }
    drawlog::PrizeSettings now;
    now.quantities = {3, 1, 1, 1, 1, 1, 1, 1};
    const drawlog::Summary summary = drawlog::summarize(entries, now);
    EXPECT_EQ(summary.mode, draw::DrawMode::Probability);
    EXPECT_FALSE(summary.prizes[0].left);
    EXPECT_FALSE(summary.prizes[0].overGiven);
    EXPECT_EQ(summary.prizes[0].quantity, 3);
    EXPECT_EQ(summary.prizes[0].won, 2);
}

// With no lines at all, the summary still has one open period, whose quantities and left come from
// the settings.
TEST(DrawLogSummary, anEmptyLogIsOneEmptyPeriod) {
    drawlog::PrizeSettings now;
    now.quantities = {2, 0, 0, 0, 0, 0, 0, 0};
    const drawlog::Summary summary = drawlog::summarize({}, now);
    ASSERT_EQ(summary.periods.size(), 1u);
    EXPECT_EQ(summary.totals.left, 2);
    EXPECT_EQ(drawlog::periodTitle(summary.periods[0]), "第1段（进行中，没有抽奖）");
}

}  // namespace
}  // namespace rotafor
