#pragma once
// The classic teapot as published: 32 bicubic Bezier patches of 16 control points each,
// indexing 306 points (z up, the body's axis on z, the spout towards +x).

#include <array>

namespace meshes {

constexpr int kTeapotPatchCount = 32;
constexpr int kTeapotPointCount = 306;

extern const std::array<std::array<int, 16>, kTeapotPatchCount> kTeapotPatches;
extern const std::array<std::array<float, 3>, kTeapotPointCount> kTeapotPoints;

}  // namespace meshes
