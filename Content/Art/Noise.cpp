/*
 * Builds tileable value noise: random values from Hash01 sit on a lattice whose indices wrap, and
 * each pixel blends its four surrounding lattice values with smoothstep weights. ValueNoise is the
 * square case of StretchedNoise, and FractalNoise sums ValueNoise layers of doubling cell count
 * with falling weights.
 */
#include "Content/Art/Noise.h"

#include <algorithm>

#include "Content/Art/Random.h"

namespace art {

namespace {

// Smoothstep has zero slope at 0 and 1, so cell edges show no crease.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float LatticeValue(std::uint32_t seed, int x, int y, int cellsX, int cellsY) {
    // Wrapping the lattice index makes point cellsX the same as point 0, which is what lets the
    // field tile.
    return Hash01(seed, ((x % cellsX) + cellsX) % cellsX, ((y % cellsY) + cellsY) % cellsY);
}

}  // namespace

Field StretchedNoise(int width, int height, int cellsX, int cellsY, std::uint32_t seed) {
    Field out(width, height);
    cellsX = std::max(1, cellsX);
    cellsY = std::max(1, cellsY);
    for (int y = 0; y < height; ++y) {
        const float gy = static_cast<float>(y) * static_cast<float>(cellsY) / static_cast<float>(height);
        const int iy = static_cast<int>(gy);
        const float ty = Smooth(gy - static_cast<float>(iy));
        for (int x = 0; x < width; ++x) {
            // Width 64 with 4 cells: x = 40 gives gx 2.5, ix 2, tx 0.5; at x = 63 the right
            // neighbour is lattice point 4, which wraps to 0.
            const float gx = static_cast<float>(x) * static_cast<float>(cellsX) / static_cast<float>(width);
            const int ix = static_cast<int>(gx);
            const float tx = Smooth(gx - static_cast<float>(ix));
            const float v00 = LatticeValue(seed, ix, iy, cellsX, cellsY);
            const float v10 = LatticeValue(seed, ix + 1, iy, cellsX, cellsY);
            const float v01 = LatticeValue(seed, ix, iy + 1, cellsX, cellsY);
            const float v11 = LatticeValue(seed, ix + 1, iy + 1, cellsX, cellsY);
            const float top = v00 + (v10 - v00) * tx;
            const float bottom = v01 + (v11 - v01) * tx;
            out.at(x, y) = top + (bottom - top) * ty;
        }
    }
    return out;
}

Field ValueNoise(int width, int height, int cells, std::uint32_t seed) {
    return StretchedNoise(width, height, cells, cells, seed);
}

Field FractalNoise(int width, int height, int cells, int octaves, float persistence,
                   std::uint32_t seed) {
    Field sum(width, height);
    // Three octaves at persistence 0.5 weigh 1, 0.5 and 0.25; dividing by their total 1.75 brings
    // the sum back to 0..1. Zero octaves leave a field of zeros.
    float weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        const Field layer = ValueNoise(width, height, cells << o, seed + 7919u * static_cast<std::uint32_t>(o));
        for (std::size_t i = 0; i < sum.values().size(); ++i) sum.values()[i] += layer.values()[i] * weight;
        total += weight;
        weight *= persistence;
    }
    if (total > 0.0f)
        for (float& v : sum.values()) v /= total;
    return sum;
}

}  // namespace art
