/*
 * Loads a version 46 IBSP level from bytes into typed record vectors, then checks its
 * cross-references. ReadBsp resets the output, checks the header and every lump's range, and
 * copies each lump. It then reads the visibility rows, checks the node tree and checks the
 * records. One shared Check keeps the first error and gates the later stages. FindLeaf,
 * ClusterVisible and LineOfSight index nodes, planes and leaves directly, so they need a file that
 * passed ReadBsp.
 */
#include "Content/Level/BspFile.h"

#include <cmath>
#include <cstdint>
#include <fstream>

#include "Platform/common/ByteCursor.h"

namespace level {

// These are indexed by lump number and used only to name lumps in error messages, so their order
// must follow the lump indices.
const char* const kLumpNames[kLumpCount] = {
    "entities", "textures", "planes",   "nodes",         "leaves",        "leaf faces",
    "leaf brushes", "models", "brushes", "brush sides",  "vertices",      "mesh vertices",
    "effects",  "faces",    "lightmaps", "light volumes", "visibility"};

namespace {

// Keeps the first failure message: later fail calls leave error unchanged but still return false,
// so helpers can end with `return check.fail(...)`.
struct Check {
    std::string& error;
    bool ok = true;

    bool fail(const std::string& message) {
        if (ok) error = message;
        ok = false;
        return false;
    }
};

// Copies a lump's raw bytes into records, so T must have the on-disk size and layout. ReadRecords
// still runs after an earlier failure; its own failures then leave the first message in place.
template <class T>
bool ReadRecords(const ByteCursor& file, const BspLumpEntry& entry, int lump, std::vector<T>& out,
                 Check& check) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 4 || sizeof(T) % 4 == 0 || sizeof(T) == 8);
    const auto window = file.window(static_cast<std::uint64_t>(entry.offset),
                                    static_cast<std::uint64_t>(entry.length));
    if (!window) return check.fail(std::string(kLumpNames[lump]) + " lump lies outside the file");
    // A lump that is not a whole number of records fails; a 10-byte lump of 4-byte records would
    // leave 2 bytes over.
    if (entry.length % static_cast<std::int32_t>(sizeof(T)) != 0)
        return check.fail(std::string(kLumpNames[lump]) + " lump length " +
                          std::to_string(entry.length) + " is not a multiple of " +
                          std::to_string(sizeof(T)));
    ByteCursor cursor = *window;
    // An empty lump gives an empty vector.
    out.resize(static_cast<size_t>(entry.length) / sizeof(T));
    return cursor.readBytes(out.data(), static_cast<std::uint64_t>(entry.length)) ||
           check.fail(std::string(kLumpNames[lump]) + " lump cannot be read");
}

// [first, first + count) must lie inside [0, size).
bool RangeOk(std::int64_t first, std::int64_t count, std::size_t size) {
    // The sum is done in 64 bits, so large non-negative values cannot wrap past size. For example,
    // first 3 with count 2 passes for size 5 and fails for size 4.
    return first >= 0 && count >= 0 && first + count <= static_cast<std::int64_t>(size);
}

bool IndexOk(std::int64_t index, std::size_t size) {
    return index >= 0 && index < static_cast<std::int64_t>(size);
}

std::string At(const char* what, size_t i) { return std::string(what) + " " + std::to_string(i) + ": "; }

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Node 0 is the root. Every plane and child index is checked first; only then does the walk from
// the root run.
void CheckTree(const BspFile& f, Check& c) {
    if (f.nodes.empty()) {
        c.fail("the level has no nodes");
        return;
    }
    if (f.leaves.empty()) {
        c.fail("the level has no leaves");
        return;
    }
    for (size_t i = 0; i < f.nodes.size() && c.ok; ++i) {
        const BspNodeRecord& n = f.nodes[i];
        if (!IndexOk(n.plane, f.planes.size())) c.fail(At("node", i) + "plane index out of range");
        for (int k = 0; k < 2; ++k) {
            // A non-negative child names a node. A negative child names leaf -(child + 1), so -1
            // is leaf 0 and -3 is leaf 2.
            const std::int64_t child = n.children[k];
            if (child >= 0 ? !IndexOk(child, f.nodes.size()) : !IndexOk(-(child + 1), f.leaves.size()))
                c.fail(At("node", i) + "child " + std::to_string(child) + " out of range");
        }
    }
    // The walk below indexes by child values, so it may run only after all of them passed the
    // range check.
    if (!c.ok) return;
    // Every node may be reached only once from the root: no loops, no shared subtrees.
    std::vector<char> seen(f.nodes.size(), 0);
    // An explicit stack avoids deep recursion. Leaves end a path and are not pushed.
    std::vector<std::int32_t> stack{0};
    while (!stack.empty() && c.ok) {
        const std::int32_t node = stack.back();
        stack.pop_back();
        if (seen[static_cast<size_t>(node)]) {
            c.fail(At("node", static_cast<size_t>(node)) + "reached twice; the tree has a loop");
            return;
        }
        seen[static_cast<size_t>(node)] = 1;
        for (std::int32_t child : f.nodes[static_cast<size_t>(node)].children)
            if (child >= 0) stack.push_back(child);
    }
}

// Each loop stops at the first failure through c.ok. Within one record, the else-if chains report
// only the first problem.
void CheckRecords(const BspFile& f, Check& c) {
    if (f.textures.size() > static_cast<size_t>(kMaxTextures))
        c.fail("more than " + std::to_string(kMaxTextures) + " textures");
    if (f.lightmapCount() > kMaxLightmaps)
        c.fail("more than " + std::to_string(kMaxLightmaps) + " lightmaps");
    for (size_t i = 0; i < f.textures.size() && c.ok; ++i) {
        const char* name = f.textures[i].name;
        bool terminated = false;
        // A name passes if any byte of its fixed array is zero, so it can be read as a C string.
        for (size_t k = 0; k < sizeof f.textures[i].name; ++k)
            if (name[k] == '\0') terminated = true;
        if (!terminated) c.fail(At("texture", i) + "name is not terminated");
    }
    for (size_t i = 0; i < f.planes.size() && c.ok; ++i)
        if (!Finite(f.planes[i].normal, 3) || !std::isfinite(f.planes[i].dist))
            c.fail(At("plane", i) + "not a finite plane");
    for (size_t i = 0; i < f.leaves.size() && c.ok; ++i) {
        const BspLeafRecord& l = f.leaves[i];
        // Cluster -1 is accepted. The upper bound applies only when visibility data supplies
        // clusterCount.
        if (l.cluster < -1 || (f.hasVisibility() && l.cluster >= f.clusterCount))
            c.fail(At("leaf", i) + "cluster " + std::to_string(l.cluster) + " out of range");
        else if (l.mins[1] == INT32_MIN || l.maxs[1] == INT32_MIN)
            c.fail(At("leaf", i) + "box corner cannot be negated");  // the reader negates y
        else if (!RangeOk(l.firstLeafFace, l.leafFaceCount, f.leafFaces.size()))
            c.fail(At("leaf", i) + "leaf faces out of range");
        else if (!RangeOk(l.firstLeafBrush, l.leafBrushCount, f.leafBrushes.size()))
            c.fail(At("leaf", i) + "leaf brushes out of range");
    }
    for (size_t i = 0; i < f.leafFaces.size() && c.ok; ++i)
        if (!IndexOk(f.leafFaces[i], f.faces.size())) c.fail(At("leaf face", i) + "face index out of range");
    for (size_t i = 0; i < f.leafBrushes.size() && c.ok; ++i)
        if (!IndexOk(f.leafBrushes[i], f.brushes.size())) c.fail(At("leaf brush", i) + "brush index out of range");
    for (size_t i = 0; i < f.models.size() && c.ok; ++i) {
        const BspModelRecord& m = f.models[i];
        if (!RangeOk(m.firstFace, m.faceCount, f.faces.size()) ||
            !RangeOk(m.firstBrush, m.brushCount, f.brushes.size()))
            c.fail(At("model", i) + "faces or brushes out of range");
    }
    for (size_t i = 0; i < f.brushes.size() && c.ok; ++i) {
        const BspBrushRecord& b = f.brushes[i];
        if (!RangeOk(b.firstSide, b.sideCount, f.brushSides.size()) || !IndexOk(b.texture, f.textures.size()))
            c.fail(At("brush", i) + "sides or texture out of range");
    }
    for (size_t i = 0; i < f.brushSides.size() && c.ok; ++i)
        if (!IndexOk(f.brushSides[i].plane, f.planes.size()) || !IndexOk(f.brushSides[i].texture, f.textures.size()))
            c.fail(At("brush side", i) + "plane or texture out of range");
    for (size_t i = 0; i < f.vertices.size() && c.ok; ++i) {
        const BspVertexRecord& v = f.vertices[i];
        if (!Finite(v.position, 3) || !Finite(v.texCoord, 2) || !Finite(v.lightmapCoord, 2))
            c.fail(At("vertex", i) + "not a finite number");
    }
    for (size_t i = 0; i < f.faces.size() && c.ok; ++i) {
        const BspFaceRecord& face = f.faces[i];
        if (!IndexOk(face.texture, f.textures.size())) {
            c.fail(At("face", i) + "texture " + std::to_string(face.texture) + " out of range");
        } else if (face.effect != -1 && !IndexOk(face.effect, f.effects.size())) {
            c.fail(At("face", i) + "effect out of range");
        } else if (face.type < kFacePolygon || face.type > kFaceBillboard) {
            c.fail(At("face", i) + "unknown face type " + std::to_string(face.type));
        } else if (!RangeOk(face.firstVertex, face.vertexCount, f.vertices.size())) {
            c.fail(At("face", i) + "vertices out of range");
        } else if (!RangeOk(face.firstMeshVertex, face.meshVertexCount, f.meshVertices.size()) ||
                   ((face.type == kFacePolygon || face.type == kFaceMesh) && face.meshVertexCount % 3)) {
            // This is also reached when a polygon or mesh face's mesh vertex count is not a
            // multiple of 3: 6 is two triangles, 7 fails.
            c.fail(At("face", i) + "mesh vertices out of range");
        } else if (face.lightmap >= f.lightmapCount()) {
            // Only the upper bound is checked, so negative lightmap numbers pass.
            c.fail(At("face", i) + "lightmap " + std::to_string(face.lightmap) + " out of range");
        } else {
            for (std::int32_t k = 0; k < face.meshVertexCount; ++k) {
                // Mesh vertices are offsets from the face's firstVertex, so each one must be below
                // vertexCount. The range check above keeps this index inside meshVertices.
                const std::int32_t offset = f.meshVertices[static_cast<size_t>(face.firstMeshVertex + k)];
                if (offset < 0 || offset >= face.vertexCount) {
                    c.fail(At("face", i) + "mesh vertex " + std::to_string(offset) + " beyond its vertices");
                    break;
                }
            }
        }
    }
}

// A zero-length lump is accepted and leaves clusterCount and bytesPerCluster as ReadBsp reset
// them.
bool ReadVisibility(const ByteCursor& file, const BspLumpEntry& entry, BspFile& f, Check& c) {
    const auto window = file.window(static_cast<std::uint64_t>(entry.offset), static_cast<std::uint64_t>(entry.length));
    if (!window) return c.fail("visibility lump lies outside the file");
    if (entry.length == 0) return true;
    ByteCursor cursor = *window;
    if (!cursor.read(f.clusterCount) || !cursor.read(f.bytesPerCluster))
        return c.fail("visibility lump shorter than its header");
    // Each row needs one bit per cluster. For 10 clusters, 2 bytes per row pass (16 bits) and 1
    // byte fails (8 bits).
    if (f.clusterCount < 0 || f.bytesPerCluster < 0 ||
        static_cast<std::int64_t>(f.bytesPerCluster) * 8 < f.clusterCount)
        return c.fail("visibility lump has a bad cluster count or row size");
    // Both factors are non-negative and came from 32-bit fields, so the product fits in 64 bits.
    const std::uint64_t rows = static_cast<std::uint64_t>(f.clusterCount) * static_cast<std::uint64_t>(f.bytesPerCluster);
    // The level reader takes the rows as exactly the rest of the lump.
    if (rows != cursor.remaining()) return c.fail("visibility lump is not its header and clusters x bytes per row");
    f.visRows.resize(static_cast<size_t>(rows));
    return cursor.readBytes(f.visRows.data(), rows) || c.fail("visibility rows cannot be read");
}

}  // namespace

// On failure, f keeps whatever was read before the error, and error holds the first message.
bool ReadBsp(const void* data, std::size_t size, BspFile& f, std::string& error) {
    f = BspFile{};
    Check check{error};
    ByteCursor file(data, size);
    char magic[4];
    std::int32_t version = 0;
    // The header is the magic, the version and the lump directory, read straight into f.lumps.
    if (!file.readBytes(magic, 4) || !file.read(version) || !file.readBytes(f.lumps, sizeof f.lumps))
        return check.fail("file shorter than its header (" + std::to_string(size) + " bytes)");
    if (magic[0] != 'I' || magic[1] != 'B' || magic[2] != 'S' || magic[3] != 'P')
        return check.fail("not an IBSP file");
    if (version != kBspVersion) return check.fail("version " + std::to_string(version) + ", not 46");
    // Every directory entry is checked up front, so a bad one is reported before any lump is
    // copied.
    for (int l = 0; l < kLumpCount; ++l)
        if (f.lumps[l].offset < 0 || f.lumps[l].length < 0 ||
            !ByteCursor::RangeFits(size, static_cast<std::uint64_t>(f.lumps[l].offset), static_cast<std::uint64_t>(f.lumps[l].length)))
            return check.fail(std::string(kLumpNames[l]) + " lump lies outside the file");

    // Entities are read as chars. Trailing zero bytes are dropped so the text ends at its last
    // real character.
    std::vector<char> text;
    ReadRecords(file, f.lumps[kLumpEntities], kLumpEntities, text, check);
    f.entities.assign(text.begin(), text.end());
    while (!f.entities.empty() && f.entities.back() == '\0') f.entities.pop_back();
    ReadRecords(file, f.lumps[kLumpTextures], kLumpTextures, f.textures, check);
    ReadRecords(file, f.lumps[kLumpPlanes], kLumpPlanes, f.planes, check);
    ReadRecords(file, f.lumps[kLumpNodes], kLumpNodes, f.nodes, check);
    ReadRecords(file, f.lumps[kLumpLeaves], kLumpLeaves, f.leaves, check);
    ReadRecords(file, f.lumps[kLumpLeafFaces], kLumpLeafFaces, f.leafFaces, check);
    ReadRecords(file, f.lumps[kLumpLeafBrushes], kLumpLeafBrushes, f.leafBrushes, check);
    ReadRecords(file, f.lumps[kLumpModels], kLumpModels, f.models, check);
    ReadRecords(file, f.lumps[kLumpBrushes], kLumpBrushes, f.brushes, check);
    ReadRecords(file, f.lumps[kLumpBrushSides], kLumpBrushSides, f.brushSides, check);
    ReadRecords(file, f.lumps[kLumpVertices], kLumpVertices, f.vertices, check);
    ReadRecords(file, f.lumps[kLumpMeshVertices], kLumpMeshVertices, f.meshVertices, check);
    ReadRecords(file, f.lumps[kLumpEffects], kLumpEffects, f.effects, check);
    ReadRecords(file, f.lumps[kLumpFaces], kLumpFaces, f.faces, check);
    // Lightmaps are read as bytes, so ReadRecords alone would accept a partial page; this check
    // demands whole pages.
    if (check.ok && f.lumps[kLumpLightmaps].length % kLightmapBytes != 0)
        check.fail("lightmaps lump length " + std::to_string(f.lumps[kLumpLightmaps].length) +
                   " is not a multiple of " + std::to_string(kLightmapBytes));
    ReadRecords(file, f.lumps[kLumpLightmaps], kLumpLightmaps, f.lightmaps, check);
    ReadRecords(file, f.lumps[kLumpLightVolumes], kLumpLightVolumes, f.lightVolumes, check);
    // Visibility comes before CheckRecords because leaf clusters are bounded by clusterCount. Each
    // stage runs only if everything before it passed.
    if (check.ok) ReadVisibility(file, f.lumps[kLumpVisibility], f, check);
    if (check.ok) CheckTree(f, check);
    if (check.ok) CheckRecords(f, check);
    return check.ok;
}

// Finds the size by seeking to the end, then reads the whole file into memory. Errors from ReadBsp
// are prefixed with the path.
bool ReadBspFile(const std::string& path, BspFile& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open";
        return false;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    // A failed tellg gives a negative size, which is reported as a read error.
    std::vector<char> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (size < 0 || !file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        error = path + ": read error";
        return false;
    }
    if (!ReadBsp(bytes.data(), bytes.size(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Descends from the root, taking children[0] when the point is on or in front of the plane (d >=
// 0), until a negative child names a leaf. An empty tree, or a walk that does not reach a leaf,
// gives leaf 0.
int BspFile::FindLeaf(const double p[3]) const {
    if (nodes.empty()) return 0;
    std::int32_t node = 0;
    // The tree was checked to be loop-free, so this ends within nodes.size() steps.
    for (size_t steps = 0; node >= 0 && steps <= nodes.size(); ++steps) {
        const BspNodeRecord& n = nodes[static_cast<size_t>(node)];
        const BspPlaneRecord& pl = planes[static_cast<size_t>(n.plane)];
        const double d = pl.normal[0] * p[0] + pl.normal[1] * p[1] + pl.normal[2] * p[2] - pl.dist;
        node = n.children[d >= 0 ? 0 : 1];
    }
    return node < 0 ? -(node + 1) : 0;
}

// Without visibility data, every cluster sees every other; out-of-range clusters, including -1,
// see nothing. Row from holds bit to. With 4 bytes per row, from 2 to 11 reads byte 2 * 4 + 1 = 9,
// bit 3.
bool BspFile::ClusterVisible(int from, int to) const {
    if (!hasVisibility()) return true;
    if (from < 0 || to < 0 || from >= clusterCount || to >= clusterCount) return false;
    const size_t byte = static_cast<size_t>(from) * static_cast<size_t>(bytesPerCluster) + static_cast<size_t>(to) / 8;
    return (visRows[byte] >> (to & 7)) & 1;
}

bool BspFile::LineOfSight(const double a[3], const double b[3]) const {
    return LineOfSightFrom(0, a, b, 0);
}

// Splits the segment at each plane it crosses, and it is clear only if every piece ends in a leaf
// with a cluster of 0 or more. Recursion deeper than the node count plus one returns false.
bool BspFile::LineOfSightFrom(int node, const double a[3], const double b[3], int depth) const {
    if (depth > static_cast<int>(nodes.size()) + 1) return false;
    if (node < 0) return leaves[static_cast<size_t>(-(node + 1))].cluster >= 0;
    const BspNodeRecord& n = nodes[static_cast<size_t>(node)];
    const BspPlaneRecord& pl = planes[static_cast<size_t>(n.plane)];
    const double da = pl.normal[0] * a[0] + pl.normal[1] * a[1] + pl.normal[2] * a[2] - pl.dist;
    const double db = pl.normal[0] * b[0] + pl.normal[1] * b[1] + pl.normal[2] * b[2] - pl.dist;
    if (da >= 0 && db >= 0) return LineOfSightFrom(n.children[0], a, b, depth + 1);
    if (da < 0 && db < 0) return LineOfSightFrom(n.children[1], a, b, depth + 1);
    // Here da and db differ in sign, so da - db is not zero and t lies in [0, 1]. For example, da
    // 2 and db -6 give t = 0.25.
    const double t = da / (da - db);
    const double mid[3] = {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
    // The piece starting at a lies on a's side of the plane. The && skips the far piece once the
    // near one is blocked.
    const int near = da >= 0 ? 0 : 1;
    return LineOfSightFrom(n.children[near], a, mid, depth + 1) &&
           LineOfSightFrom(n.children[1 - near], mid, b, depth + 1);
}

// Pages are kLightmapSize squared RGB texels stored row by row, 3 bytes each, so texel (2, 1)
// starts 3 * (kLightmapSize + 2) bytes into its page. Out-of-range arguments give nullptr.
const std::uint8_t* BspFile::LightmapTexel(int page, int x, int y) const {
    if (page < 0 || page >= lightmapCount() || x < 0 || y < 0 || x >= kLightmapSize || y >= kLightmapSize)
        return nullptr;
    return &lightmaps[static_cast<size_t>(page) * kLightmapBytes +
                      (static_cast<size_t>(y) * kLightmapSize + static_cast<size_t>(x)) * 3];
}

}  // namespace level
