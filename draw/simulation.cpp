#include "draw/simulation.h"

#include <cstdio>
#include <random>

#include "draw/prize_draw.h"

namespace rotafor::draw {
namespace {

// Milliseconds between two simulated draws: a spin and its stop take a few seconds.
constexpr std::uint32_t kMinGapMs = 3000;
constexpr std::uint32_t kMaxGapMs = 15000;

class SimulatedClock final : public MillisecondClock {
public:
    explicit SimulatedClock(std::uint32_t start) : now_(start), gaps_(start) {}
    std::uint32_t now() override { return now_; }
    void advance() {
        now_ += std::uniform_int_distribution<std::uint32_t>(kMinGapMs, kMaxGapMs)(gaps_);
    }

private:
    std::uint32_t now_;
    std::mt19937 gaps_;
};

std::string percent(double share) {
    char buffer[32];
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
    draw.buildCandidates();
    result.startTable = draw.table();

    for (std::int64_t n = 0; n < draws; ++n) {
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
    for (const std::int32_t entry : result.startTable) {
        total += entry > 0 ? entry : 0;
    }
    char line[256];
    std::string out;
    std::snprintf(line, sizeof line, "%lld draws simulated in the %s mode; nothing is written.\n",
                  static_cast<long long>(result.draws),
                  quantity ? "quantity (stock used up)" : "probability (prizes go back)");
    out += line;
    std::snprintf(line, sizeof line, "Seeds (simulated millisecond clock): %lu .. %lu\n",
                  static_cast<unsigned long>(result.firstSeed),
                  static_cast<unsigned long>(result.lastSeed));
    out += line;
    std::snprintf(line, sizeof line, "%-6s %12s %12s %9s %9s\n", "slot",
                  quantity ? "stock" : "weight", "wins", "share", "expected");
    out += line;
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
        std::snprintf(line, sizeof line, "Nothing was left to draw after %lld of %lld draws.\n",
                      static_cast<long long>(result.draws),
                      static_cast<long long>(result.requestedDraws));
        out += line;
    }
    return out;
}

}  // namespace rotafor::draw
