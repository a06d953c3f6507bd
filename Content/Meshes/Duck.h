#pragma once
// The duck exhibit: a rubber duck made of simple solids (body, tail, head, beak, eyes),
// each closed and smooth, in yellow, orange and black.

#include "Platform/d3dx/XFileData.h"

namespace meshes {

// y up, swimming towards -x (the effect carries it round a circle in that direction), about
// seven units from beak to tail; materials: yellow, orange, black.
xfile::File MakeDuck();

}  // namespace meshes
