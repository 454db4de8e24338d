#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <system_error>

namespace rotafor::draw {

inline constexpr int kSlotCount = 8;

// Prize numbers of slots 1..8 as the draw uses them: remaining stocks or weights.
using PrizeTable = std::array<std::int32_t, kSlotCount>;

// How a win was drawn, enough to replay it: the table the candidates were built from, and
// the generator's seed and the drawn 1-based position (neither for the marker's pick).
struct DrawnWin {
    PrizeTable table{};
    bool designated = false;
    std::optional<std::uint32_t> seed;
    std::optional<std::int64_t> position;
};

enum class DrawMode {
    Quantity,     // prize numbers are stocks, used up by wins
    Probability,  // prize numbers are weights, every prize goes back
};

// Where a draw reads its mode, prize numbers and drawn counts and records a win: the
// settings and results files for real draws, memory for a simulation.
class DrawRecords {
public:
    virtual ~DrawRecords() = default;
    virtual DrawMode drawMode() const = 0;
    // Stored prize numbers and drawn counts of slots 1..8, as numbers (not yet truncated).
    virtual std::array<double, kSlotCount> storedPrizeNumbers() const = 0;
    virtual std::array<double, kSlotCount> drawnCounts() const = 0;
    // Adds one to the drawn count of `slot` (1..8).
    virtual std::error_code addWin(int slot) = 0;
    // Records a win of the draw; `designated` says the draw marker chose it. Records that
    // keep more than the counts say so here.
    virtual std::error_code recordWin(int slot, bool designated) {
        (void)designated;
        return addWin(slot);
    }
    // Records a win with how it was drawn; records that keep no more than the counts take
    // only whether it was designated.
    virtual std::error_code recordDrawnWin(int slot, const DrawnWin& how) {
        return recordWin(slot, how.designated);
    }
};

// Draw records held in memory.
class MemoryDrawRecords final : public DrawRecords {
public:
    MemoryDrawRecords(DrawMode mode, const std::array<double, kSlotCount>& prizeNumbers,
                      const std::array<double, kSlotCount>& counts)
        : mode_(mode), prizeNumbers_(prizeNumbers), counts_(counts) {}

    DrawMode drawMode() const override { return mode_; }
    std::array<double, kSlotCount> storedPrizeNumbers() const override { return prizeNumbers_; }
    std::array<double, kSlotCount> drawnCounts() const override { return counts_; }
    std::error_code addWin(int slot) override {
        if (slot < 1 || slot > kSlotCount) {
            return std::make_error_code(std::errc::invalid_argument);
        }
        counts_[static_cast<size_t>(slot - 1)] += 1;
        return {};
    }

private:
    DrawMode mode_;
    std::array<double, kSlotCount> prizeNumbers_;
    std::array<double, kSlotCount> counts_;
};

}  // namespace rotafor::draw
