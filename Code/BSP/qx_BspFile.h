#pragma once
// The records of a level file (IBSP version 46) as the loader reads them. All numbers are
// little-endian; the structures mirror the file byte for byte so records can be copied whole.

#include <cstdint>

constexpr int kBspLumpCount = 17;
constexpr int kBspHeaderSize = 8 + kBspLumpCount * 8;
constexpr int kBspMaxTextures = 1000;   // size of the per-texture tables
constexpr int kBspMaxLightmaps = 1000;  // size of the lightmap table, full-bright one included
constexpr int kBspLightmapSize = 128;
constexpr int kBspLightmapBytes = kBspLightmapSize * kBspLightmapSize * 3;

enum BspLumpIndex {
    kLumpEntities = 0,
    kLumpTextures = 1,
    kLumpPlanes = 2,
    kLumpNodes = 3,
    kLumpLeafs = 4,
    kLumpLeafFaces = 5,
    kLumpLeafBrushes = 6,
    kLumpModels = 7,
    kLumpBrushes = 8,
    kLumpBrushSides = 9,
    kLumpVertices = 10,
    kLumpMeshVerts = 11,
    kLumpEffects = 12,
    kLumpFaces = 13,
    kLumpLightmaps = 14,
    kLumpLightVolumes = 15,
    kLumpVisibility = 16,
};

// Face types; only polygons and meshes are drawn.
enum BspFaceType { kFacePolygon = 1, kFacePatch = 2, kFaceMesh = 3, kFaceBillboard = 4 };

struct BspLump {
    std::int32_t offset;
    std::int32_t length;
};

struct BspTexture {
    char name[64];
    std::int32_t flags;
    std::int32_t contents;
};

struct BspPlane {
    float normal[3];
    float dist;
};

struct BspNode {
    std::int32_t plane;
    std::int32_t front;  // >= 0 a node, < 0 the leaf -(child + 1)
    std::int32_t back;
    std::int32_t mins[3];
    std::int32_t maxs[3];
};

struct BspLeaf {
    std::int32_t cluster;  // negative: none
    std::int32_t area;
    std::int32_t mins[3];
    std::int32_t maxs[3];
    std::int32_t leafFace;
    std::int32_t numLeafFaces;
    std::int32_t leafBrush;
    std::int32_t numLeafBrushes;
};

struct BspVertex {
    float position[3];
    float texCoord[2];
    float lightmapCoord[2];
    float normal[3];
    std::uint8_t color[4];
};

struct BspFace {
    std::int32_t texture;
    std::int32_t effect;
    std::int32_t type;
    std::int32_t vertex;
    std::int32_t numVertices;
    std::int32_t meshVert;
    std::int32_t numMeshVerts;
    std::int32_t lightmap;
    std::int32_t lightmapCorner[2];
    std::int32_t lightmapSize[2];
    float lightmapOrigin[3];
    float lightmapVecs[2][3];
    float normal[3];
    std::int32_t patchSize[2];
};

static_assert(sizeof(BspLump) == 8);
static_assert(sizeof(BspTexture) == 72);
static_assert(sizeof(BspPlane) == 16);
static_assert(sizeof(BspNode) == 36);
static_assert(sizeof(BspLeaf) == 48);
static_assert(sizeof(BspVertex) == 44);
static_assert(sizeof(BspFace) == 104);
