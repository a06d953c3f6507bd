/*
 * Describes how an IBSP version 46 level file lies on disk: the header constants, the order of the
 * lumps, face types and flag values, and packed records that are copied byte for byte. The
 * static_asserts pin each record's size. kLumpRecordSize gives each lump's record size in Lump
 * order, so a reader can check that a lump's length is a whole number of records.
 */
#pragma once
// The records of an IBSP version 46 level file as they lie on disk (little-endian, packed).

#include <cstdint>

namespace level {

inline constexpr char kBspMagic[4] = {'I', 'B', 'S', 'P'};
inline constexpr std::int32_t kBspVersion = 46;
inline constexpr int kLumpCount = 17;
// Magic and version take 8 bytes, then one offset and length pair of 8 bytes per lump: 8 + 17 * 8
// = 144.
inline constexpr int kHeaderSize = 8 + kLumpCount * 8;
inline constexpr int kLightmapSize = 128;
// One page is 128 x 128 texels of 3 bytes, 49152 bytes, and this is also the lightmap lump's
// record size, so that lump holds whole pages only.
inline constexpr int kLightmapBytes = kLightmapSize * kLightmapSize * 3;
// The level reader holds at most 1000 textures and 1000 lightmaps, one of them its own.
inline constexpr int kMaxTextures = 1000;
inline constexpr int kMaxLightmaps = 999;

// This order is the order of the header's entries and the index into kLumpRecordSize and
// kLumpNames, so inserting or moving an entry shifts all three.
enum Lump : int {
    kLumpEntities = 0,
    kLumpTextures,
    kLumpPlanes,
    kLumpNodes,
    kLumpLeaves,
    kLumpLeafFaces,
    kLumpLeafBrushes,
    kLumpModels,
    kLumpBrushes,
    kLumpBrushSides,
    kLumpVertices,
    kLumpMeshVertices,
    kLumpEffects,
    kLumpFaces,
    kLumpLightmaps,
    kLumpLightVolumes,
    kLumpVisibility,
};

// Stored in BspFaceRecord::type; the writer here emits only kFacePolygon and kFaceMesh.
enum FaceType : std::int32_t { kFacePolygon = 1, kFacePatch = 2, kFaceMesh = 3, kFaceBillboard = 4 };

// Lightmap index of faces drawn with the reader's full-bright lightmap.
inline constexpr std::int32_t kLightmapNone = -3;

inline constexpr std::int32_t kContentsSolid = 1;
inline constexpr std::int32_t kContentsDetail = 0x8000000;
inline constexpr std::int32_t kSurfaceNoDraw = 0x80;

#pragma pack(push, 1)
struct BspLumpEntry {
    std::int32_t offset;
    std::int32_t length;
};
struct BspTextureRecord {
    char name[64];
    std::int32_t surfaceFlags;
    std::int32_t contentFlags;
};
struct BspPlaneRecord {
    float normal[3];
    float dist;
};
struct BspNodeRecord {
    std::int32_t plane;
    std::int32_t children[2];  // >= 0 a node, < 0 the leaf -(child + 1)
    std::int32_t mins[3];
    std::int32_t maxs[3];
};
// firstLeafFace/leafFaceCount and firstLeafBrush/leafBrushCount select ranges of the leafFaces and
// leafBrushes lumps; a negative cluster marks a leaf that belongs to no cluster.
struct BspLeafRecord {
    std::int32_t cluster;
    std::int32_t area;
    std::int32_t mins[3];
    std::int32_t maxs[3];
    std::int32_t firstLeafFace;
    std::int32_t leafFaceCount;
    std::int32_t firstLeafBrush;
    std::int32_t leafBrushCount;
};
struct BspModelRecord {
    float mins[3];
    float maxs[3];
    std::int32_t firstFace;
    std::int32_t faceCount;
    std::int32_t firstBrush;
    std::int32_t brushCount;
};
struct BspBrushRecord {
    std::int32_t firstSide;
    std::int32_t sideCount;
    std::int32_t texture;
};
struct BspBrushSideRecord {
    std::int32_t plane;
    std::int32_t texture;
};
struct BspVertexRecord {
    float position[3];
    float texCoord[2];
    float lightmapCoord[2];
    float normal[3];
    std::uint8_t colour[4];
};
struct BspEffectRecord {
    char name[64];
    std::int32_t brush;
    std::int32_t unknown;
};
// firstVertex/vertexCount and firstMeshVertex/meshVertexCount are ranges in the vertex and
// mesh-vertex lumps; the mesh-vertex values written here count from the face's firstVertex.
struct BspFaceRecord {
    std::int32_t texture;
    std::int32_t effect;
    std::int32_t type;
    std::int32_t firstVertex;
    std::int32_t vertexCount;
    std::int32_t firstMeshVertex;
    std::int32_t meshVertexCount;
    std::int32_t lightmap;
    std::int32_t lightmapCorner[2];
    std::int32_t lightmapSize[2];
    float lightmapOrigin[3];
    float lightmapAxes[2][3];
    float normal[3];
    std::int32_t patchSize[2];
};
struct BspLightVolumeRecord {
    std::uint8_t ambient[3];
    std::uint8_t directional[3];
    std::uint8_t direction[2];
};
#pragma pack(pop)

// Records are copied to and from files as raw bytes, so any padding or layout change must fail to
// compile here rather than produce broken files.
static_assert(sizeof(BspTextureRecord) == 72);
static_assert(sizeof(BspPlaneRecord) == 16);
static_assert(sizeof(BspNodeRecord) == 36);
static_assert(sizeof(BspLeafRecord) == 48);
static_assert(sizeof(BspModelRecord) == 40);
static_assert(sizeof(BspBrushRecord) == 12);
static_assert(sizeof(BspBrushSideRecord) == 8);
static_assert(sizeof(BspVertexRecord) == 44);
static_assert(sizeof(BspEffectRecord) == 72);
static_assert(sizeof(BspFaceRecord) == 104);
static_assert(sizeof(BspLightVolumeRecord) == 8);

// Record size of each lump, 1 for the entity text and the visibility block.
inline constexpr int kLumpRecordSize[kLumpCount] = {
    1,  72, 16, 36, 48, 4, 4, 40, 12, 8, 44, 4, 72, 104, kLightmapBytes, 8, 1};

}  // namespace level
