#pragma once
// The tree on the structural planes, its portals, and what each leaf holds.

#include <string>

#include "Content/Level/CompileTypes.h"
#include "Content/Level/Csg.h"

namespace level {

// Builds state.tree from the boundary polygons (tree[0] is the root; at least one split).
void BuildTree(CompileState& state, std::vector<BoundaryPolygon> polygons);

// Cuts the space inside the world's box into portals between neighbouring tree leaves, with
// the void around the world as one more leaf (state.outsideNode).
void MakePortals(CompileState& state);

// Marks leaves inside structural brushes solid, floods the void through open portals, and
// numbers the remaining empty leaves as clusters. A level open to the void (a point entity
// reachable from outside) gives a warning and keeps everything.
void ClassifyLeaves(CompileState& state);

// The leaf (tree index) that holds point `p`.
int FindTreeLeaf(const CompileState& state, const Vec3& p);

// Files every face into the visible leaves it touches and every brush into the leaves it
// touches; removes faces that lie in no visible leaf. Computes node and leaf boxes.
void FileFacesAndBrushes(CompileState& state);

}  // namespace level
