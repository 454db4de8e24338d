#include "draw/people_grid.h"

#include <algorithm>

namespace rotafor::draw {
namespace {

// A card's height in name sizes: the name line, the detail line and the space around them.
constexpr double kCardHeightPerName = 2.3;
// A card's width in name sizes: the characters and a margin of half a character each side.
constexpr double kCardWidthPerName = kNameCharacters + 1.0;
constexpr double kDetailPerName = 0.38;

int nameSizeFor(int cardWidth, int cardHeight) {
    const double byWidth = cardWidth / kCardWidthPerName;
    const double byHeight = cardHeight / kCardHeightPerName;
    return static_cast<int>(std::min(byWidth, byHeight));
}

}  // namespace

PeopleGrid fitPeopleGrid(Size area, int count, int gap) {
    PeopleGrid grid;
    if (count <= 0 || area.width <= 0 || area.height <= 0) {
        return grid;
    }
    int bestName = -1;
    for (int columns = 1; columns <= count; ++columns) {
        const int rows = (count + columns - 1) / columns;
        const int width = (area.width - gap * (columns - 1)) / columns;
        const int height = (area.height - gap * (rows - 1)) / rows;
        if (width <= 0 || height <= 0) {
            continue;
        }
        const int name = nameSizeFor(width, height);
        if (name > bestName) {
            bestName = name;
            grid.columns = columns;
            grid.rows = rows;
        }
    }
    if (grid.columns == 0) {
        return grid;
    }
    const int width = (area.width - gap * (grid.columns - 1)) / grid.columns;
    const int height = (area.height - gap * (grid.rows - 1)) / grid.rows;
    // One or two winners: large, but not a wall of two characters.
    grid.namePixels = std::min(bestName, area.height / 4);
    grid.detailPixels =
        std::max(kMinDetailPixels, static_cast<int>(grid.namePixels * kDetailPerName));
    // Cards only as high as their text needs, the grid centred in the area.
    const int cardHeight =
        std::min(height, static_cast<int>(grid.namePixels * kCardHeightPerName) + gap);
    const int cardWidth = std::min(width, static_cast<int>(grid.namePixels * 7));
    const int gridHeight = grid.rows * cardHeight + (grid.rows - 1) * gap;
    const int top = (area.height - gridHeight) / 2;
    for (int i = 0; i < count; ++i) {
        const int row = i / grid.columns;
        const int column = i % grid.columns;
        const int inRow = std::min(grid.columns, count - row * grid.columns);
        const int rowWidth = inRow * cardWidth + (inRow - 1) * gap;
        const int left = (area.width - rowWidth) / 2;
        grid.cards.push_back({left + column * (cardWidth + gap), top + row * (cardHeight + gap),
                              cardWidth, cardHeight});
    }
    return grid;
}

}  // namespace rotafor::draw
