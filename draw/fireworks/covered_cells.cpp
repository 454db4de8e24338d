#include "draw/fireworks/covered_cells.h"

#include <algorithm>
#include <cmath>

#include <QRect>

#include "draw/fireworks/glow_sprites.h"

namespace rotafor::fireworks {

// Marks each grid cell that a visible particle's glow square touches in a row-major table. It then
// merges each row's covered cells into horizontal runs and builds the region from them, clipped to
// the area.
QRegion coveredCells(const std::vector<Particle>& particles, QSize area, int cellSize,
                     float brightness) {
    if (area.isEmpty() || cellSize <= 0) {
        return {};
    }
    // This rounds up, so a width of 1000 with 48-pixel cells gives 21 columns, the last reaching
    // to 1008 until the final clip.
    const int columns = (area.width() + cellSize - 1) / cellSize;
    const int rows = (area.height() + cellSize - 1) / cellSize;
    std::vector<bool> covered(static_cast<std::size_t>(columns * rows), false);
    // Clamping maps a glow that crosses an edge onto the border cells.
    const auto cellOf = [cellSize](float coordinate, int count) {
        return std::clamp(static_cast<int>(std::floor(coordinate / static_cast<float>(cellSize))),
                          0, count - 1);
    };
    for (const Particle& particle : particles) {
        // This is the same test GlowSprites uses to return no image, so a spark it would not draw
        // covers nothing.
        if (!GlowSprites::isVisible(particle.alpha * brightness)) {
            continue;
        }
        // A glow may be drawn a step larger than asked for.
        const float reach = particle.size * 0.6f + 1;
        // Glows wholly outside the area are skipped here, because the clamping in cellOf would
        // otherwise pin them to a border cell.
        if (particle.x + reach < 0 || particle.y + reach < 0 ||
            particle.x - reach >= static_cast<float>(area.width()) ||
            particle.y - reach >= static_cast<float>(area.height())) {
            continue;
        }
        const int firstColumn = cellOf(particle.x - reach, columns);
        const int lastColumn = cellOf(particle.x + reach, columns);
        const int firstRow = cellOf(particle.y - reach, rows);
        const int lastRow = cellOf(particle.y + reach, rows);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                covered[static_cast<std::size_t>(row * columns + column)] = true;
            }
        }
    }
    // Runs of covered cells along each row, in the banded order that QRegion keeps.
    std::vector<QRect> runs;
    for (int row = 0; row < rows; ++row) {
        int column = 0;
        while (column < columns) {
            if (!covered[static_cast<std::size_t>(row * columns + column)]) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < columns && covered[static_cast<std::size_t>(row * columns + column)]) {
                ++column;
            }
            // Each run is one cell tall and spans its covered cells end to end.
            runs.emplace_back(start * cellSize, row * cellSize, (column - start) * cellSize,
                              cellSize);
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    // This cuts off the parts of the last column and row that reach past the area.
    return region & QRect(QPoint(0, 0), area);
}

}  // namespace rotafor::fireworks
