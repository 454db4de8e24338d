#pragma once

#include <system_error>

#include "draw/candidate_list.h"
#include "draw/draw_generator.h"
#include "draw/draw_records.h"

namespace rotafor::draw {

inline constexpr PrizeTable kDefaultPrizeTable = {1, 2, 4, 8, 10, 15, 20, 50};
inline constexpr std::int64_t kMinSpinTicks = 100000;
inline constexpr std::int64_t kMaxSpinTicks = 130000;

// Decides which slot wins: the prize table, the candidates, the draw marker and the
// generator, over records that say the mode, the stored prize numbers and the counts.
// The 1-based position a selection draws among `size` candidates with the generator seeded
// with `seed`: what PrizeDraw::select drew, for replaying a logged win.
std::int64_t drawnPosition(std::uint32_t seed, std::int64_t size);

class PrizeDraw {
public:
    PrizeDraw(DrawRecords& records, MillisecondClock& clock)
        : records_(records), generator_(clock) {}

    // The table that start-up and the prize settings load; in the probability mode these
    // are the weights.
    void setTable(const PrizeTable& table) { table_ = table; }
    const PrizeTable& table() const { return table_; }

    // Rebuilds the candidates; in the quantity mode the table first becomes the remaining
    // stock (stored prize number minus drawn count, truncated). Returns the list length.
    std::int64_t buildCandidates();
    const CandidateList& candidates() const { return candidates_; }

    // The marker makes the next selection give the first candidate.
    void armMarker() { marker_ = true; }
    bool markerArmed() const { return marker_; }

    // The winner among the last built candidates: the first one when the marker is armed
    // (which disarms it), else one drawn by the generator. 0 when there is no candidate.
    int select();

    // Whether the last selection was the marker's.
    bool lastSelectionDesignated() const { return last_.designated; }
    // How the last selection was drawn: the candidates' table, the seed and the position.
    const DrawnWin& lastSelection() const { return last_; }

    std::error_code recordWin(int slot) { return records_.recordDrawnWin(slot, last_); }

    // Ticks a spin runs before it stops by itself.
    std::int32_t spinTicks();

    DrawGenerator& generator() { return generator_; }

private:
    DrawRecords& records_;
    DrawGenerator generator_;
    PrizeTable table_ = kDefaultPrizeTable;
    CandidateList candidates_;
    PrizeTable candidatesTable_{};  // the table candidates_ was built from
    bool marker_ = false;
    DrawnWin last_;
};

}  // namespace rotafor::draw
