/*
 * Chooses the winning slot: buildCandidates turns the prize table (in the quantity mode, the stock
 * left in the records) into a candidate list. select then takes the first entry for an armed
 * marker, or else a position drawn by a generator freshly seeded from the clock, and notes how it
 * chose for recordWin.
 */
#include "draw/prize_draw.h"

#include "framework/text/numbers.h"

namespace rotafor::draw {

namespace {

class NoClock final : public MillisecondClock {
public:
    std::uint32_t now() override { return 0; }
};

}  // namespace

// The clock always reads 0, so only the given seed decides the position.
std::int64_t drawnPosition(std::uint32_t seed, std::int64_t size) {
    NoClock clock;
    DrawGenerator generator(clock);
    generator.seed(seed);
    return generator.next(1, size);
}

std::int64_t PrizeDraw::buildCandidates() {
    if (records_.drawMode() == DrawMode::Quantity) {
        const auto stored = records_.storedPrizeNumbers();
        const auto drawn = records_.drawnCounts();
        for (size_t i = 0; i < table_.size(); ++i) {
            table_[i] = text::truncateToInt32(stored[i] - drawn[i]);
        }
    }
    candidates_ = CandidateList(table_);
    candidatesTable_ = table_;
    return candidates_.size();
}

int PrizeDraw::select() {
    // Reset on every call, so a marker selection or an empty list carries no stale seed or
    // position from an earlier draw.
    last_ = {candidatesTable_, false, std::nullopt, std::nullopt};
    if (candidates_.empty()) {
        return 0;
    }
    if (marker_) {
        marker_ = false;
        last_.designated = true;
        return candidates_.slotAt(1);
    }
    last_.seed = generator_.seedFromClock();
    // With more than 2^31 candidates only the first 2^31 positions can be drawn.
    last_.position = generator_.next(1, candidates_.size());
    return candidates_.slotAt(*last_.position);
}

std::int32_t PrizeDraw::spinTicks() {
    generator_.seedFromClock();
    return static_cast<std::int32_t>(generator_.next(kMinSpinTicks, kMaxSpinTicks));
}

}  // namespace rotafor::draw
