#pragma once
// The bouncing ball exhibit: the red-and-white checkered ball, 16 checks around and 8 from
// pole to pole.

#include "Platform/d3dx/XFileData.h"

namespace meshes {

constexpr int kAmigaChecksAround = 16;
constexpr int kAmigaChecksDown = 8;
constexpr int kAmigaCheckSteps = 3;  // each check is 3 x 3 cells, so the ball looks round
constexpr float kAmigaRadius = 0.5f;

// Materials: red, white.
xfile::File MakeAmigaBall();

}  // namespace meshes
