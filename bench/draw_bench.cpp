// A whole draw decision (build the candidates, select a winner) at small and huge stocks.
#include <array>

#include <benchmark/benchmark.h>

#include "draw/prize_draw.h"

namespace {

class CountingClock final : public rotafor::draw::MillisecondClock {
public:
    std::uint32_t now() override { return ++value; }
    std::uint32_t value = 0;
};

void Draw(benchmark::State& state) {
    const double stock = static_cast<double>(state.range(0));
    rotafor::draw::MemoryDrawRecords records(
        rotafor::draw::DrawMode::Quantity, {stock, stock, stock, stock, stock, stock, stock, stock},
        {});
    CountingClock clock;
    rotafor::draw::PrizeDraw draw(records, clock);
    for (auto _ : state) {
        benchmark::DoNotOptimize(draw.buildCandidates());
        benchmark::DoNotOptimize(draw.select());
    }
}
BENCHMARK(Draw)->Arg(10)->Arg(2000000000);

}  // namespace
