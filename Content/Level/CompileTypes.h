#pragma once
// The compiler's working data, passed from stage to stage.

#include <cstdint>
#include <string>
#include <vector>

#include "Content/Level/LevelDescription.h"
#include "Content/Level/PlaneSet.h"
#include "Content/Level/Winding.h"

namespace level {

// A brush with the polygon of each of its sides.
struct BrushGeometry {
    bool detail = false;  // hint brushes count as detail too: they never make space solid
    bool hint = false;    // not drawn, not solid, casts no shadow; its sides split the tree
    std::vector<int> sidePlanes;       // outward plane of each side
    std::vector<int> sideTextures;     // texture record index of each side
    std::vector<Winding> sideWindings; // empty for a side that bounds nothing
    Vec3 mins, maxs;
};

// A polygon face of a brush side (or a mesh) that will be drawn.
struct DrawFace {
    int brush = -1;  // -1 for a mesh face
    int side = -1;
    int mesh = -1;
    int plane = -1;  // -1 for a mesh face
    int texture = 0;
    Winding winding;                 // polygon faces: counter-clockwise seen from the front
    std::vector<Winding> triangles;  // mesh faces: for filing into leaves
    bool filed = false;              // true once it lies in at least one visible leaf
};

// One node of the tree, or one of its leaves.
struct TreeNode {
    bool isLeaf = false;
    int plane = -1;
    int children[2] = {-1, -1};
    int parent = -1;
    // Leaves
    bool solid = false;
    bool outside = false;  // reached from the void outside the level
    int cluster = -1;
    int leafIndex = -1;    // index in the file's leaves
    int nodeIndex = -1;    // index in the file's nodes
    std::vector<int> faces;
    std::vector<int> brushes;
    std::vector<int> portals;
    Vec3 mins{1e30, 1e30, 1e30}, maxs{-1e30, -1e30, -1e30};
};

struct Portal {
    Plane plane;
    int nodes[2] = {-1, -1};  // [0] on the front side of the plane, [1] behind it
    Winding winding;
};

// A lightmap rectangle of one face.
struct FaceLightmap {
    int page = -1;
    int x = 0, y = 0;          // corner of the rectangle (padding included) on its page
    int width = 0, height = 0; // texels, padding included
    int axisU = 0, axisV = 1;  // world axes of the lightmap's s and t
    double luxel = 16.0;
    double sMin = 0, tMin = 0; // world s, t of the first interior texel's centre
};

struct CompileState {
    const LevelDescription* description = nullptr;
    PlaneSet planes;
    std::vector<std::string> textureNames;
    std::vector<std::int32_t> textureContents;
    std::vector<BrushGeometry> brushes;
    std::vector<DrawFace> faces;
    std::vector<TreeNode> tree;  // tree[0] is the root; outsideNode is the void
    int outsideNode = -1;
    std::vector<Portal> portals;
    int clusterCount = 0;
    std::vector<std::vector<std::uint8_t>> pvs;  // per cluster, one bit per cluster
    std::vector<FaceLightmap> faceLightmaps;     // per face
    std::vector<std::vector<std::uint8_t>> lightmapPages;
    Vec3 worldMins, worldMaxs;
    std::vector<std::string> warnings;
};

}  // namespace level
