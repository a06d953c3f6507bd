#pragma once
// The light grid of the light-volumes lump: for every cell of 64 x 64 x 128 units over the
// world model's bounds, the light a model standing there receives, as engines that read this
// format expect it: an ambient colour, a directed colour, and the direction the directed
// light comes from.

#include <vector>

#include "Content/Level/BspFormat.h"
#include "Content/Level/CompileTypes.h"

namespace level {

inline constexpr int kLightGridCell[3] = {64, 64, 128};

// The grid over a box: the first cell's corner (a multiple of the cell size at or above the
// box's low corner) and the number of cells along each axis, as readers of the format derive
// them from the world model's bounds. A box smaller than one cell still has one cell.
struct LightGridShape {
    float origin[3] = {0, 0, 0};
    int counts[3] = {1, 1, 1};
    long long Cells() const { return static_cast<long long>(counts[0]) * counts[1] * counts[2]; }
};
LightGridShape LightGridFor(const float mins[3], const float maxs[3]);

// One record per grid point (the cells' corners, where readers sample and interpolate between),
// x fastest, then y, then z. Grid points inside solid stay
// black, which readers take as "no sample here".
std::vector<BspLightVolumeRecord> ComputeLightGrid(const CompileState& state, const LightGridShape& shape);

// The record's direction bytes: the angle from +z and the angle around it, each a 256th of a
// turn, the way the format's readers decode them.
void EncodeGridDirection(const Vec3& direction, std::uint8_t out[2]);

}  // namespace level
