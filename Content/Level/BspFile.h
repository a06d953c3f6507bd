#pragma once
// Reads and checks an IBSP version 46 level file: every lump's place and size, every record
// size and every index between records, so that a reader that trusts the result never reads
// outside its arrays. Also the few queries tests and tools need (leaf of a point, cluster
// visibility, a clear line between two points).

#include <cstdint>
#include <string>
#include <vector>

#include "Content/Level/BspFormat.h"

namespace level {

struct BspFile {
    std::string entities;
    std::vector<BspTextureRecord> textures;
    std::vector<BspPlaneRecord> planes;
    std::vector<BspNodeRecord> nodes;
    std::vector<BspLeafRecord> leaves;
    std::vector<std::int32_t> leafFaces;
    std::vector<std::int32_t> leafBrushes;
    std::vector<BspModelRecord> models;
    std::vector<BspBrushRecord> brushes;
    std::vector<BspBrushSideRecord> brushSides;
    std::vector<BspVertexRecord> vertices;
    std::vector<std::int32_t> meshVertices;
    std::vector<BspEffectRecord> effects;
    std::vector<BspFaceRecord> faces;
    std::vector<std::uint8_t> lightmaps;  // lightmapCount() pages of 128 x 128 x 3
    std::vector<BspLightVolumeRecord> lightVolumes;
    std::int32_t clusterCount = 0;
    std::int32_t bytesPerCluster = 0;
    std::vector<std::uint8_t> visRows;  // empty when the file has no visibility data
    BspLumpEntry lumps[kLumpCount] = {};

    int lightmapCount() const { return static_cast<int>(lightmaps.size() / kLightmapBytes); }
    bool hasVisibility() const { return !visRows.empty(); }

    // The leaf holding a point given in the file's space.
    int FindLeaf(const double p[3]) const;
    // True when cluster `from` may see cluster `to` (always true without visibility data).
    bool ClusterVisible(int from, int to) const;
    // True when the segment from a to b crosses no leaf without a cluster (solid space).
    bool LineOfSight(const double a[3], const double b[3]) const;
    // The colour of texel (x, y) of lightmap `page`.
    const std::uint8_t* LightmapTexel(int page, int x, int y) const;

private:
    bool LineOfSightFrom(int node, const double a[3], const double b[3], int depth) const;
};

// Parses and checks `size` bytes; on failure returns false and says what is wrong.
bool ReadBsp(const void* data, std::size_t size, BspFile& out, std::string& error);

// Reads a whole file from disk and checks it.
bool ReadBspFile(const std::string& path, BspFile& out, std::string& error);

extern const char* const kLumpNames[kLumpCount];

}  // namespace level
