/*
 * Generates brick, plank and tile patterns as two Fields of the picture's size: a height that
 * ramps from 0 in the joints to 1 on the faces through Bevel, and a per-cell value from Hash01
 * keyed by the cell's indices, so every pixel of one brick, board or tile gets the same value.
 * Each generator measures a pixel's distance to the nearest cell edge and feeds it to Bevel.
 */
#include "Content/Art/Patterns.h"

#include <algorithm>
#include <vector>

#include "Content/Art/Random.h"

namespace art {

namespace {

// Height of a point at distance d (pixels) from the nearest joint edge.
float Bevel(float d, int joint) {
    // Half the joint width stays flat at 0 and the next j + 1 pixels ramp up: joint 4 gives 0 up
    // to d = 2, 0.5 at d = 3.5 and 1 from d = 5.
    const float j = static_cast<float>(joint) * 0.5f;
    if (d <= j) return 0.0f;
    return std::min(1.0f, (d - j) / std::max(1.0f, j + 1.0f));
}

}  // namespace

Pattern Bricks(int width, int height, int rows, int columns, int joint, std::uint32_t seed) {
    Pattern p{Field(width, height), Field(width, height)};
    rows = std::max(1, rows);
    columns = std::max(1, columns);
    const float rowH = static_cast<float>(height) / static_cast<float>(rows);
    const float brickW = static_cast<float>(width) / static_cast<float>(columns);
    for (int y = 0; y < height; ++y) {
        const int row = static_cast<int>(static_cast<float>(y) / rowH);
        const float inRow = static_cast<float>(y) - static_cast<float>(row) * rowH;
        // Odd courses shift half a brick; sx wraps at the width, so a brick cut by the right edge
        // continues at the left.
        const float shift = (row % 2) ? brickW * 0.5f : 0.0f;
        for (int x = 0; x < width; ++x) {
            float sx = static_cast<float>(x) + shift;
            if (sx >= static_cast<float>(width)) sx -= static_cast<float>(width);
            const int col = static_cast<int>(sx / brickW);
            const float inCol = sx - static_cast<float>(col) * brickW;
            const float d = std::min({inRow, rowH - inRow, inCol, brickW - inCol});
            p.height.at(x, y) = Bevel(d, joint);
            p.cell.at(x, y) = Hash01(seed, row, col % columns);
        }
    }
    return p;
}

Pattern Planks(int width, int height, int rows, int joint, std::uint32_t seed) {
    Pattern p{Field(width, height), Field(width, height)};
    rows = std::max(1, rows);
    const float rowH = static_cast<float>(height) / static_cast<float>(rows);
    for (int row = 0; row < rows; ++row) {
        // Board ends: two per course at random places, so the courses do not line up.
        std::vector<float> ends;
        const float first = Hash01(seed, row, 1) * static_cast<float>(width);
        ends.push_back(first);
        // The second end lies 35% to 65% of the width past the first, wrapped, so each of the two
        // boards spans 35% to 65% of the width.
        ends.push_back(first + static_cast<float>(width) * (0.35f + 0.3f * Hash01(seed, row, 2)));
        for (float& e : ends)
            if (e >= static_cast<float>(width)) e -= static_cast<float>(width);
        std::sort(ends.begin(), ends.end());
        const int y0 = static_cast<int>(static_cast<float>(row) * rowH);
        const int y1 = static_cast<int>(static_cast<float>(row + 1) * rowH);
        for (int y = y0; y < y1 && y < height; ++y) {
            const float inRow = static_cast<float>(y) - static_cast<float>(row) * rowH;
            for (int x = 0; x < width; ++x) {
                const float fx = static_cast<float>(x);
                float d = std::min(inRow, rowH - inRow);
                int board = 0;
                // Distance to an end is measured around the wrap, and board counts the ends at or
                // left of x. Width 100 with ends 30 and 80: x = 10 is board 0, x = 50 board 1, x =
                // 90 board 2, which is then folded into board 0.
                for (std::size_t k = 0; k < ends.size(); ++k) {
                    float dist = std::abs(fx - ends[k]);
                    dist = std::min(dist, static_cast<float>(width) - dist);
                    d = std::min(d, dist);
                    if (fx >= ends[k]) board = static_cast<int>(k) + 1;
                }
                if (board == static_cast<int>(ends.size())) board = 0;  // wraps to the first
                p.height.at(x, y) = Bevel(d, joint);
                // The extra 3 keeps the board's key apart from the draws used for the end
                // positions.
                p.cell.at(x, y) = Hash01(seed, row, board, 3);
            }
        }
    }
    return p;
}

Pattern Tiles(int width, int height, int count, int joint, std::uint32_t seed) {
    Pattern p{Field(width, height), Field(width, height)};
    count = std::max(1, count);
    const float tw = static_cast<float>(width) / static_cast<float>(count);
    const float th = static_cast<float>(height) / static_cast<float>(count);
    for (int y = 0; y < height; ++y) {
        const int ty = static_cast<int>(static_cast<float>(y) / th);
        const float iy = static_cast<float>(y) - static_cast<float>(ty) * th;
        for (int x = 0; x < width; ++x) {
            const int tx = static_cast<int>(static_cast<float>(x) / tw);
            const float ix = static_cast<float>(x) - static_cast<float>(tx) * tw;
            p.height.at(x, y) = Bevel(std::min({ix, tw - ix, iy, th - iy}), joint);
            p.cell.at(x, y) = Hash01(seed, tx, ty, 5);
        }
    }
    return p;
}

}  // namespace art
