// Replaying a draw log of 100,000 lines (a settings line, then drawn wins, every line chained)
// as `rotafor --verify-log` does; the bound is 2 s for the whole log.
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "draw/prize_draw.h"
#include "records/draw_log.h"
#include "records/log_verifier.h"

namespace {

namespace drawlog = rotafor::drawlog;
namespace draw = rotafor::draw;

// Builds the log in memory: one settings line followed by lines − 1 wins, so the log holds `lines`
// entries, each chained to the one before.
std::string logOf(int lines) {
    const draw::PrizeTable table = {1, 2, 4, 8, 10, 15, 20, 5000};
    // Each win's position and slot are derived from its seed through this candidate list, not set
    // freely.
    const draw::CandidateList candidates(table);
    std::string content(drawlog::kByteOrderMark);
    content += std::string(drawlog::kHeader) + "\r\n";
    std::string previous(drawlog::kChainStart);
    drawlog::Entry settings;
    settings.kind = drawlog::Kind::Settings;
    settings.time = "2026-12-13 20:00:00+08:00";
    settings.mode = draw::DrawMode::Probability;
    settings.table = table;
    settings.reason = drawlog::kPrizeSettingsReason;
    drawlog::chain(settings, previous);
    previous = settings.check;
    content += drawlog::formatLine(settings);
    for (int n = 1; n < lines; ++n) {
        drawlog::Entry win;
        win.drawNumber = n;
        win.time = "2026-12-13 20:15:03+08:00";
        win.mode = draw::DrawMode::Probability;
        // The multiplication is unsigned, so it wraps modulo 2^32.
        win.seed = static_cast<std::uint32_t>(n) * 2654435761u;
        win.table = table;
        win.position = draw::drawnPosition(*win.seed, candidates.size());
        win.slot = candidates.slotAt(*win.position);
        win.prizeName = "第" + std::to_string(win.slot) + "号奖品";
        drawlog::chain(win, previous);
        previous = win.check;
        content += drawlog::formatLine(win);
    }
    return content;
}

void VerifyLog(benchmark::State& state) {
    // The log is built once, outside the timed loop. Each iteration verifies the whole text.
    const std::string content = logOf(static_cast<int>(state.range(0)));
    bool holds = true;
    for (auto _ : state) {
        const auto verification = drawlog::verifyLog(content, std::nullopt);
        // holds carries across iterations, so a single failed verification marks the whole run as
        // an error after the loop.
        holds = holds && verification.holds();
        benchmark::DoNotOptimize(verification.draws);
    }
    if (!holds) {
        state.SkipWithError("the generated log did not hold");
    }
    // The MB counter reports the log's size in millions of bytes.
    state.counters["MB"] = static_cast<double>(content.size()) / 1e6;
}
BENCHMARK(VerifyLog)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
