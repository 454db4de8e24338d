/*
 * Runs draws through a PrizeDraw on a simulated clock and prints the outcome as a table.
 * simulateDraws rebuilds the candidates, selects, records the win on the given records and moves
 * the clock on by a random gap, stopping when no candidate is left. formatSimulation sets each
 * slot's share of wins beside the share the starting table predicts.
 */
#include "draw/simulation.h"

#include <cstdio>
#include <random>
#include <string_view>

#include "draw/prize_draw.h"

namespace rotafor::draw {
namespace {

// Milliseconds between two simulated draws: a spin and its stop take a few seconds.
constexpr std::uint32_t kMinGapMs = 3000;
constexpr std::uint32_t kMaxGapMs = 15000;

class SimulatedClock final : public MillisecondClock {
public:
    // The gap generator is seeded with the start too, so with the same standard library a given
    // startClock yields the same run of gaps.
    explicit SimulatedClock(std::uint32_t start) : now_(start), gaps_(start) {}
    std::uint32_t now() override { return now_; }
    void advance() {
        now_ += std::uniform_int_distribution<std::uint32_t>(kMinGapMs, kMaxGapMs)(gaps_);
    }

private:
    std::uint32_t now_;
    std::mt19937 gaps_;
};

// Columns a text takes in a terminal: a Chinese character two, anything else one.
size_t columnsOf(std::string_view text) {
    size_t columns = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped; a lead byte of
        // 0xE0 or more starts a sequence of three or more bytes, counted as two columns.
        if ((byte & 0xC0) != 0x80) {
            columns += byte >= 0xE0 ? 2 : 1;
        }
    }
    return columns;
}

// `text` padded with blanks to `width` columns, on the left or on the right.
std::string padded(std::string_view text, size_t width, bool alignRight) {
    const size_t columns = columnsOf(text);
    // A text already at or past the width gets no blanks instead of an underflowing count.
    const std::string blanks(width > columns ? width - columns : 0, ' ');
    return alignRight ? blanks + std::string(text) : std::string(text) + blanks;
}

std::string percent(double share) {
    char buffer[32];
    // A share of 0.125 prints as " 12.50%", seven characters, which the rows' %9s right-aligns.
    std::snprintf(buffer, sizeof buffer, "%6.2f%%", 100.0 * share);
    return buffer;
}

}  // namespace

SimulationResult simulateDraws(DrawRecords& records, const PrizeTable& weights, std::int64_t draws,
                               std::uint32_t startClock) {
    SimulatedClock clock(startClock);
    PrizeDraw draw(records, clock);
    draw.setTable(weights);

    SimulationResult result;
    result.mode = records.drawMode();
    result.requestedDraws = draws;
    result.firstSeed = startClock;
    result.lastSeed = startClock;
    // Built once before the loop because in the quantity mode building rewrites the table into the
    // remaining stock, which is what startTable must show.
    draw.buildCandidates();
    result.startTable = draw.table();

    for (std::int64_t n = 0; n < draws; ++n) {
        // Rebuilt for every draw, as the quantity mode reads the stored numbers and drawn counts
        // from the records afresh; 0 candidates ends the run early.
        if (draw.buildCandidates() == 0) {
            break;
        }
        result.lastSeed = clock.now();
        const int winner = draw.select();
        draw.recordWin(winner);
        ++result.wins[static_cast<size_t>(winner - 1)];
        ++result.draws;
        clock.advance();
    }
    return result;
}

std::string formatSimulation(const SimulationResult& result) {
    const bool quantity = result.mode == DrawMode::Quantity;
    std::int64_t total = 0;
    // Entries of 0 or less count as nothing; with the default table 1, 2, 4, 8, 10, 15, 20, 50 the
    // total is 110 and slot 8 expects 50/110, 45.45%.
    for (const std::int32_t entry : result.startTable) {
        total += entry > 0 ? entry : 0;
    }
    char line[256];
    std::string out;
    std::snprintf(line, sizeof line, "模拟抽奖 %lld 次，%s；不写入任何文件。\n",
                  static_cast<long long>(result.draws),
                  quantity ? "按奖品数量抽奖（奖品抽完为止）" : "按概率抽奖（抽中的奖品放回）");
    out += line;
    std::snprintf(line, sizeof line, "随机种子（模拟的毫秒时钟）：%lu .. %lu\n",
                  static_cast<unsigned long>(result.firstSeed),
                  static_cast<unsigned long>(result.lastSeed));
    out += line;
    // The header cells are padded by terminal columns, not bytes, so their Chinese text lines up
    // with the printf widths of the rows, which hold only ASCII.
    out += padded("奖项", 6, false) + ' ' + padded(quantity ? "库存" : "权重", 12, true) + ' ' +
           padded("中奖次数", 12, true) + ' ' + padded("占比", 9, true) + ' ' +
           padded("预期占比", 9, true) + '\n';
    for (size_t i = 0; i < kSlotCount; ++i) {
        const std::int64_t entry = result.startTable[i] > 0 ? result.startTable[i] : 0;
        const double share = result.draws > 0 ? static_cast<double>(result.wins[i]) /
                                                    static_cast<double>(result.draws)
                                              : 0.0;
        const double expected =
            total > 0 ? static_cast<double>(entry) / static_cast<double>(total) : 0.0;
        std::snprintf(line, sizeof line, "%-6zu %12lld %12lld %9s %9s\n", i + 1,
                      static_cast<long long>(result.startTable[i]),
                      static_cast<long long>(result.wins[i]), percent(share).c_str(),
                      percent(expected).c_str());
        out += line;
    }
    if (result.draws < result.requestedDraws) {
        std::snprintf(line, sizeof line, "抽到第 %lld 次后已没有奖品可抽（要求 %lld 次）。\n",
                      static_cast<long long>(result.draws),
                      static_cast<long long>(result.requestedDraws));
        out += line;
    }
    return out;
}

}  // namespace rotafor::draw
