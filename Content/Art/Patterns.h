#pragma once
// Tileable building patterns. Each gives a height field (1 on a brick/plank/tile, falling
// to 0 in the joints) and a per-cell random value, from which a material is coloured.

#include <cstdint>

#include "Content/Art/Image.h"

namespace art {

struct Pattern {
    Field height;  // 0 in the joints, 1 on the faces, with a bevel between
    Field cell;    // one random value in [0, 1) per brick, plank or tile
};

// `rows` courses of `columns` bricks, every other course shifted half a brick.
Pattern Bricks(int width, int height, int rows, int columns, int joint, std::uint32_t seed);
// Horizontal planks: `rows` boards, each broken into boards of random length.
Pattern Planks(int width, int height, int rows, int joint, std::uint32_t seed);
// A square grid of `count` x `count` tiles.
Pattern Tiles(int width, int height, int count, int joint, std::uint32_t seed);

}  // namespace art
