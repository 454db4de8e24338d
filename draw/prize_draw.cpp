#include "draw/prize_draw.h"

#include "framework/text/numbers.h"

namespace rotafor::draw {

std::int64_t PrizeDraw::buildCandidates() {
    if (records_.drawMode() == DrawMode::Quantity) {
        const auto stored = records_.storedPrizeNumbers();
        const auto drawn = records_.drawnCounts();
        for (size_t i = 0; i < table_.size(); ++i) {
            table_[i] = text::truncateToInt32(stored[i] - drawn[i]);
        }
    }
    candidates_ = CandidateList(table_);
    return candidates_.size();
}

int PrizeDraw::select() {
    lastDesignated_ = false;
    if (candidates_.empty()) {
        return 0;
    }
    if (marker_) {
        marker_ = false;
        lastDesignated_ = true;
        return candidates_.slotAt(1);
    }
    generator_.seedFromClock();
    // With more than 2^31 candidates only the first 2^31 positions can be drawn.
    return candidates_.slotAt(generator_.next(1, candidates_.size()));
}

std::int32_t PrizeDraw::spinTicks() {
    generator_.seedFromClock();
    return static_cast<std::int32_t>(generator_.next(kMinSpinTicks, kMaxSpinTicks));
}

}  // namespace rotafor::draw
