#pragma once

#include <array>
#include <cstdint>

#include "draw/draw_records.h"

namespace rotafor::draw {

// The slots a winner is drawn from: slot 1 repeated table[0] times, then slot 2 repeated
// table[1] times, and so on (entries of 0 or less add nothing). Only the running sums are
// kept, so the list costs the same whatever the stocks are.
class CandidateList {
public:
    CandidateList() = default;
    explicit CandidateList(const PrizeTable& table);

    // At most 8 * (2^31 - 1) entries, so the length always fits.
    std::int64_t size() const { return ends_.back(); }
    bool empty() const { return size() == 0; }

    // The slot at 1-based `position`; 0 outside 1..size().
    int slotAt(std::int64_t position) const;

private:
    std::array<std::int64_t, kSlotCount> ends_{};  // ends_[i] = entries of slots 1..i+1
};

}  // namespace rotafor::draw
