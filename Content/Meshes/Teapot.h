#pragma once
// The teapot exhibit: the classic Bezier teapot tessellated into one smooth, lit mesh.

#include "Platform/d3dx/XFileData.h"

namespace meshes {

// Steps along each side of a patch; 10 gives about 6300 triangles, round at 256x256.
constexpr int kTeapotSteps = 10;

// y up, centred on the origin, about 5.6 units from spout to handle; one ivory material.
xfile::File MakeTeapot(int steps = kTeapotSteps);

}  // namespace meshes
