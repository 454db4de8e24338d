/*
 * Running sums of the slot stocks, searched to map a 1-based position to its slot.
 */
#include "draw/candidate_list.h"

#include <algorithm>

namespace rotafor::draw {

CandidateList::CandidateList(const PrizeTable& table) {
    std::int64_t total = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        total += std::max<std::int32_t>(table[i], 0);
        ends_[i] = total;
    }
}

int CandidateList::slotAt(std::int64_t position) const {
    if (position < 1 || position > size()) {
        return 0;
    }
    // Stocks 3, 0, 2 give ends 3, 3, 5; position 4 finds index 2, which is slot 3.
    const auto it = std::lower_bound(ends_.begin(), ends_.end(), position);
    return static_cast<int>(it - ends_.begin()) + 1;
}

}  // namespace rotafor::draw
