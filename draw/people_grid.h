#pragma once

#include <vector>

#include "draw/ring_geometry.h"

// Where the winners of a round of people stand on the stage: a grid of equal cards, one per
// winner, as large as the winner area allows. A card holds the name in large type and, below
// it, the 工号 and 部门 in small type.
namespace rotafor::draw {

struct PeopleGrid {
    int columns = 0;
    int rows = 0;
    int namePixels = 0;       // the name's font size in pixels
    int detailPixels = 0;     // the 工号 and 部门 line's
    std::vector<Rect> cards;  // in seat order, row by row, the last row centred
};

// A name of up to this many CJK characters fits a card at the full name size; longer names
// are set smaller on their card.
inline constexpr int kNameCharacters = 4;
// Never smaller than this, whatever the area: below it nobody in a hall reads the line.
inline constexpr int kMinDetailPixels = 11;

// The grid for `count` cards in `area` (pixels from the area's top-left corner), keeping
// `gap` pixels between cards. The name size is capped so that a single winner does not fill
// the whole stage with two characters.
PeopleGrid fitPeopleGrid(Size area, int count, int gap);

}  // namespace rotafor::draw
