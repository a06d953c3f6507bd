#pragma once
// Tileable value noise and its fractal sum: the grain of plaster, wood, stone and metal.

#include <cstdint>

#include "Content/Art/Image.h"

namespace art {

// Smoothly interpolated random values on a lattice of `cells` x `cells` cells that wraps
// around the picture, so the field tiles. Values in [0, 1].
Field ValueNoise(int width, int height, int cells, std::uint32_t seed);

// Sum of `octaves` noise layers, each with twice the cells and `persistence` times the
// weight of the previous one, normalised back to [0, 1].
Field FractalNoise(int width, int height, int cells, int octaves, float persistence,
                   std::uint32_t seed);

// Noise stretched along x (cellsX != cellsY), for grain and brushed metal. Tileable.
Field StretchedNoise(int width, int height, int cellsX, int cellsY, std::uint32_t seed);

}  // namespace art
