#pragma once
// The two lookup tables of the standard marching-cubes polygoniser (the published tables of
// Bloyd and Bourke, "Polygonising a scalar field", 1994), with that publication's corner and
// edge numbering: edges 0..11 join corners 0-1, 1-2, 2-3, 3-0, 4-5, 5-6, 6-7, 7-4, 0-4, 1-5,
// 2-6, 3-7. A cube's index has bit i set when corner i is on the outer side of the surface.

#include <array>
#include <cstdint>

// The corners each edge joins, first corner first.
inline constexpr std::uint8_t kCubeEdgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0},
                                                         {4, 5}, {5, 6}, {6, 7}, {7, 4},
                                                         {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// For each cube index, the edges the surface crosses (bit k for edge k).
extern const std::array<std::uint16_t, 256> kCubeEdgeTable;
// For each cube index, up to five triangles as triples of edge numbers, ended by -1.
extern const std::array<std::array<std::int8_t, 16>, 256> kCubeTriangleTable;
