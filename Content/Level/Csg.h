#pragma once
// Brush polygons and the constructive step: which parts of brush sides face empty space.

#include <string>

#include "Content/Level/CompileTypes.h"

namespace level {

// The texture record index of `name`, adding it on first use.
int TextureIndex(CompileState& state, const std::string& name, std::int32_t contents);

// Builds the planes and side polygons of every brush. False (with `error`) when a brush
// encloses no volume or reaches beyond the world's limits.
bool BuildBrushGeometry(CompileState& state, std::string& error);

// The parts of side `side` of brush `brush` that lie outside every other brush (structural
// brushes only, or all of them). Where two brushes share a surface facing the same way, the
// lower-numbered brush keeps it.
std::vector<Winding> VisibleFragments(const CompileState& state, int brush, int side,
                                      bool structuralOnly);

// Polygon faces of every drawn side and one face per detail mesh, in brush and side order.
void MakeDrawFaces(CompileState& state);

// The surfaces between structural brushes and empty space, each with its plane: the tree's
// splitting polygons.
struct BoundaryPolygon {
    int plane;
    Winding winding;
};
std::vector<BoundaryPolygon> MakeBoundaryPolygons(const CompileState& state);

}  // namespace level
