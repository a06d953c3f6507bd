#pragma once
// Baked light: a rectangle of texels per polygon face, packed into 128 x 128 pages, lit by the
// point lights with shadows from every brush, plus the ambient colour.

#include "Content/Level/CompileTypes.h"

namespace level {

// Lays out each polygon face's rectangle (one texel of padding all round) and packs the
// rectangles into pages. False when more pages would be needed than the file may hold.
bool PackLightmaps(CompileState& state, std::string& error);

// Fills state.lightmapPages; `threads` workers share the faces.
void LightFaces(CompileState& state, int threads);

// The lightmap coordinate of a point on a face (texel centres at (i + 0.5) / 128).
void LightmapCoordinate(const FaceLightmap& lm, const Vec3& p, float out[2]);

// World position of interior texel (i, j) of a face's rectangle, on the face's plane.
Vec3 LightmapTexelPosition(const FaceLightmap& lm, const Plane& plane, int i, int j);

// True when the segment from `a` to `b` passes through the inside of brush `brush`.
bool SegmentHitsBrush(const CompileState& state, int brush, const Vec3& a, const Vec3& b);

}  // namespace level
