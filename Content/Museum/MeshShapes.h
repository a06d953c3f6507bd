#pragma once
// Furniture of the museum as triangle meshes: moulded frames, turned lamps and posts, benches.
// Every shape is built in the level's own space (z up) and returned as one detail mesh.

#include <string>

#include "Content/Level/LevelDescription.h"

namespace museum {

using level::DetailMesh;
using level::Vec3;

// A moulded frame around a wall rectangle. The wall's outward normal is `normal` (one of
// +-x, +-y); `centre` lies on the wall surface; the opening is width x height; the moulding
// is `border` wide and stands `depth` off the wall.
DetailMesh FrameMesh(const std::string& texture, const Vec3& centre, const Vec3& normal,
                     double width, double height, double border, double depth);

// A solid of revolution about a vertical axis through `base`: `profile` gives (radius, height)
// pairs from bottom to top; `segments` around.
DetailMesh LatheMesh(const std::string& texture, const Vec3& base,
                     const std::vector<std::pair<double, double>>& profile, int segments);

// A hanging ceiling lamp: a rod from the ceiling and a flared brass shade. `top` is the point
// where it meets the ceiling.
DetailMesh LampMesh(const std::string& texture, const Vec3& top, double drop);

// A bench of slats on four legs, long along x (alongX) or y.
DetailMesh BenchMesh(const std::string& texture, const Vec3& centre, bool alongX, double length);

// Brass posts with round tops standing at the given points.
DetailMesh PostsMesh(const std::string& texture, const std::vector<Vec3>& feet, double height);

// A velvet rope sagging between consecutive points (the tops of the posts).
DetailMesh RopeMesh(const std::string& texture, const std::vector<Vec3>& anchors, double sag,
                    double radius);

// Adds an axis-aligned box to a mesh (outward faces, texture tiled by `unitsPerTexture`).
void AppendBox(DetailMesh& mesh, const Vec3& min, const Vec3& max, double unitsPerTexture);

// The smallest box holding every vertex of a mesh.
void MeshBounds(const DetailMesh& mesh, Vec3& min, Vec3& max);

}  // namespace museum
