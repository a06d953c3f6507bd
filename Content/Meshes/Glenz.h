#pragma once
// The glenz exhibit's two nested solids. Each has flat faces whose two translucent materials
// alternate so that no two neighbouring faces share one.

#include "Platform/d3dx/XFileData.h"

namespace meshes {

// A cube with a low pyramid on each face (24 triangles), reaching 3 units from the centre.
xfile::File MakeGlenzOuter();
// An octahedron (8 triangles) of radius 1.8, inside the outer solid.
xfile::File MakeGlenzInner();

}  // namespace meshes
