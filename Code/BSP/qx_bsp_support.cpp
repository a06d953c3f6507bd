/*
 * Checks a level file held in memory before any of it is used, and provides the steps that turn
 * its records into the form the renderer draws. ValidateBspFile resets the layout and runs the
 * checks in order, lumps first. Each later check reads lumps through cursors whose ranges the
 * first check proved, and uses the counts it stored. The first fault stops the chain and leaves a
 * message in problem. The remaining functions rewrite records into level space, sort faces and
 * renumber leaf faces to match, build texture runs, walk the node tree, test visibility bits,
 * brighten lightmaps and screen texture names.
 */
#include "Code/BSP/qx_bsp_support.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/common/ByteCursor.h"

namespace {

// Record size of each lump; 0 for the text and variable-length lumps.
constexpr int kLumpRecordSize[kBspLumpCount] = {0,  72, 16, 36, 48,  4,     4, 40, 12,
                                                8,  44, 4,  72, 104, 49152, 8, 0};

const char* const kLumpName[kBspLumpCount] = {
    "entities", "textures",  "planes",    "nodes",     "leaves",  "leaf faces",
    "leaf brushes", "models", "brushes",  "brush sides", "vertices", "mesh vertices",
    "effects",  "faces",     "lightmaps", "light volumes", "visibility"};

// " (offset 2011000, length 9000, file 2017172 bytes)"
std::string LumpFigures(const BspLump& lump, std::size_t fileSize) {
    return " (offset " + std::to_string(lump.offset) + ", length " + std::to_string(lump.length) +
           ", file " + std::to_string(fileSize) + " bytes)";
}

// Builds messages such as "face 12: texture index out of range".
std::string Describe(const char* what, long long index, const char* fault) {
    return std::string(what) + " " + std::to_string(index) + ": " + fault;
}

// Reads record number index of a lump; the window fails, and the read returns false, when the
// record would pass the lump's end.
template <class Record>
bool ReadRecord(const ByteCursor& lump, long long index, Record& out) {
    auto window = lump.window(static_cast<std::uint64_t>(index) * sizeof(Record), sizeof(Record));
    return window && window->read(out);
}

// Checks that first + count <= total without forming the sum. Example: with total 8, first 5 and
// count 3 pass, while count 4 fails. An empty range at the very end (first 8, count 0) passes.
bool RangeInside(long long first, long long count, long long total) {
    return first >= 0 && count >= 0 && first <= total && count <= total - first;
}

bool CheckLumps(ByteCursor file, BspFileLayout& layout, std::string& problem) {
    if (file.size() < static_cast<std::size_t>(kBspHeaderSize)) {
        problem = "the file is shorter than the level header (" + std::to_string(file.size()) +
                  " bytes, " + std::to_string(kBspHeaderSize) + " needed)";
        return false;
    }
    // The lump directory is read from byte 8 on.
    file.seek(8);
    for (int i = 0; i < kBspLumpCount; ++i) {
        BspLump& lump = layout.lumps[i];
        file.read(lump);
        if (lump.offset < 0 || lump.length < 0) {
            problem = std::string(kLumpName[i]) + " lump has a negative offset or length" +
                      LumpFigures(lump, file.size());
            return false;
        }
        if (!ByteCursor::RangeFits(file.size(), static_cast<std::uint64_t>(lump.offset),
                                   static_cast<std::uint64_t>(lump.length))) {
            problem = std::string(kLumpName[i]) + " lump runs past the end of the file" +
                      LumpFigures(lump, file.size());
            return false;
        }
        if (kLumpRecordSize[i] != 0 && lump.length % kLumpRecordSize[i] != 0) {
            problem = std::string(kLumpName[i]) + " lump does not hold whole records (length " +
                      std::to_string(lump.length) + ", records of " +
                      std::to_string(kLumpRecordSize[i]) + " bytes)";
            return false;
        }
    }
    // Record counts come from lengths already shown to hold whole records.
    auto count = [&](int i) { return layout.lumps[i].length / kLumpRecordSize[i]; };
    layout.nTextures = count(kLumpTextures);
    layout.nPlanes = count(kLumpPlanes);
    layout.nNodes = count(kLumpNodes);
    layout.nLeafs = count(kLumpLeafs);
    layout.nLeafFaces = count(kLumpLeafFaces);
    layout.nVerts = count(kLumpVertices);
    layout.nMeshVerts = count(kLumpMeshVerts);
    layout.nFaces = count(kLumpFaces);
    layout.nLightmaps = count(kLumpLightmaps);
    if (layout.nTextures > kBspMaxTextures) {
        problem = "more than 1000 textures";
        return false;
    }
    // One of the kBspMaxLightmaps slots is kept back from the file's lightmaps.
    if (layout.nLightmaps > kBspMaxLightmaps - 1) {
        problem = "more than 999 lightmaps";
        return false;
    }
    // FindLeafInTree starts at node 0, so a tree without nodes could not be walked.
    if (layout.nNodes < 1) {
        problem = "the level has no nodes";
        return false;
    }
    // Without faces, vertices or mesh vertices there is nothing to draw and no buffer to make.
    for (int i : {kLumpFaces, kLumpVertices, kLumpMeshVerts}) {
        if (layout.lumps[i].length == 0) {
            problem = std::string(kLumpName[i]) + " lump is empty";
            return false;
        }
    }
    return true;
}

ByteCursor LumpCursor(const ByteCursor& file, const BspFileLayout& layout, int index) {
    const BspLump& lump = layout.lumps[index];
    return *file.window(static_cast<std::uint64_t>(lump.offset), static_cast<std::uint64_t>(lump.length));
}

bool CheckVisibility(const ByteCursor& file, BspFileLayout& layout, std::string& problem) {
    ByteCursor vis = LumpCursor(file, layout, kLumpVisibility);
    // An empty lump means no visibility data: hasVisibility stays false and the leaf cluster check
    // is skipped.
    if (vis.size() == 0) return true;
    std::int32_t clusters = 0, bytesPerCluster = 0;
    if (!vis.read(clusters) || !vis.read(bytesPerCluster)) {
        problem = "the visibility lump is shorter than its header";
        return false;
    }
    // The product is formed in long long so large counts cannot overflow, and the rows must fill
    // the rest of the lump exactly.
    if (clusters < 0 || bytesPerCluster < 0 ||
        static_cast<long long>(clusters) * bytesPerCluster != static_cast<long long>(vis.remaining())) {
        problem = "the visibility size is not clusters times bytes per row";
        return false;
    }
    // Each row needs one bit per cluster: 20 clusters need 3 bytes (24 bits), so 2 bytes per row
    // is refused.
    if (static_cast<long long>(bytesPerCluster) * 8 < clusters) {
        problem = "the visibility rows are too short for the cluster count";
        return false;
    }
    layout.hasVisibility = true;
    layout.nClusters = clusters;
    layout.bytesPerCluster = bytesPerCluster;
    return true;
}

bool CheckFaces(const ByteCursor& file, BspFileLayout& layout, std::string& problem) {
    const ByteCursor faces = LumpCursor(file, layout, kLumpFaces);
    const ByteCursor meshVerts = LumpCursor(file, layout, kLumpMeshVerts);
    for (int i = 0; i < layout.nFaces; ++i) {
        BspFace face;
        ReadRecord(faces, i, face);
        // The texture index is checked for every face, drawn or not.
        if (face.texture < 0 || face.texture >= layout.nTextures) {
            problem = Describe("face", i, "texture index out of range");
            return false;
        }
        if (face.type != kFacePolygon && face.type != kFaceMesh) continue;  // never drawn
        if (!RangeInside(face.vertex, face.numVertices, layout.nVerts)) {
            problem = Describe("face", i, "vertex range outside the vertices");
            return false;
        }
        if (!RangeInside(face.meshVert, face.numMeshVerts, layout.nMeshVerts)) {
            problem = Describe("face", i, "mesh-vertex range outside the mesh vertices");
            return false;
        }
        // Each offset must fall inside the face's own vertices; with the range check above,
        // face.vertex + offset then stays inside the vertex lump.
        for (int m = 0; m < face.numMeshVerts; ++m) {
            std::int32_t offset = 0;
            ReadRecord(meshVerts, static_cast<long long>(face.meshVert) + m, offset);
            if (offset < 0 || offset >= face.numVertices) {
                problem = Describe("face", i, "mesh-vertex offset outside the face's vertices");
                return false;
            }
            // The largest offset, and the face that holds it, are kept in the layout.
            if (offset > layout.maxMeshOffset) {
                layout.maxMeshOffset = offset;
                layout.maxMeshOffsetFace = i;
            }
        }
    }
    return true;
}

bool AllFinite(const float* values, int n) {
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

// A vertex that is not a finite number would spread NaN over every face that uses it and,
// through the lighting and the depth test, over the whole picture.
bool CheckVertices(const ByteCursor& file, const BspFileLayout& layout, std::string& problem) {
    const ByteCursor vertices = LumpCursor(file, layout, kLumpVertices);
    for (int i = 0; i < layout.nVerts; ++i) {
        BspVertex v;
        ReadRecord(vertices, i, v);
        const char* fault = !AllFinite(v.position, 3)        ? "position is not a finite number"
                            : !AllFinite(v.normal, 3)        ? "normal is not a finite number"
                            : !AllFinite(v.texCoord, 2)      ? "texture coordinates are not finite numbers"
                            : !AllFinite(v.lightmapCoord, 2) ? "lightmap coordinates are not finite numbers"
                                                             : nullptr;
        if (fault) {
            problem = Describe("vertex", i, fault);
            return false;
        }
    }
    return true;
}

// A non-negative child is a node number; a negative one stands for leaf -(child + 1), so -1 is
// leaf 0 and -5 is leaf 4. parents counts how often each node is named as a child.
bool CheckChild(std::int32_t child, const BspFileLayout& layout, std::vector<std::uint8_t>& parents) {
    if (child >= 0) {
        // Node 0 is the root and no node may have two parents: the walk from the root then
        // always reaches a leaf.
        if (child == 0 || child >= layout.nNodes || parents[static_cast<std::size_t>(child)]++ != 0) return false;
        return true;
    }
    // Only the upper bound needs a test, because a negative child always gives a leaf number of 0
    // or more.
    const long long leaf = -(static_cast<long long>(child) + 1);
    return leaf < layout.nLeafs;
}

bool CheckNodes(const ByteCursor& file, const BspFileLayout& layout, std::string& problem) {
    const ByteCursor nodes = LumpCursor(file, layout, kLumpNodes);
    std::vector<std::uint8_t> parents(static_cast<std::size_t>(layout.nNodes), 0);
    for (int i = 0; i < layout.nNodes; ++i) {
        BspNode node;
        ReadRecord(nodes, i, node);
        if (node.plane < 0 || node.plane >= layout.nPlanes) {
            problem = Describe("node", i, "plane index out of range");
            return false;
        }
        // Both children go through the shared parents counts, so a node named by two different
        // nodes, or twice by one node, is refused.
        if (!CheckChild(node.front, layout, parents) || !CheckChild(node.back, layout, parents)) {
            problem = Describe("node", i, "child out of range or the tree has a cycle");
            return false;
        }
    }
    return true;
}

bool CheckLeafs(const ByteCursor& file, const BspFileLayout& layout, std::string& problem) {
    const ByteCursor leafs = LumpCursor(file, layout, kLumpLeafs);
    for (int i = 0; i < layout.nLeafs; ++i) {
        BspLeaf leaf;
        ReadRecord(leafs, i, leaf);
        if (!RangeInside(leaf.leafFace, leaf.numLeafFaces, layout.nLeafFaces)) {
            problem = Describe("leaf", i, "leaf-face range outside the leaf faces");
            return false;
        }
        // Negative clusters pass here; IsClusterVisibleIn treats a negative viewing cluster as
        // seeing everything.
        if (layout.hasVisibility && leaf.cluster >= layout.nClusters) {
            problem = Describe("leaf", i, "cluster out of range");
            return false;
        }
        // The y corner is negated on loading; the one integer without a negation is refused.
        if (leaf.mins[1] == INT_MIN || leaf.maxs[1] == INT_MIN) {
            problem = Describe("leaf", i, "box corner out of range");
            return false;
        }
    }
    const ByteCursor leafFaces = LumpCursor(file, layout, kLumpLeafFaces);
    for (int i = 0; i < layout.nLeafFaces; ++i) {
        std::int32_t face = 0;
        ReadRecord(leafFaces, i, face);
        // Every leaf-face entry must name an existing face.
        if (face < 0 || face >= layout.nFaces) {
            problem = Describe("leaf face", i, "face index out of range");
            return false;
        }
    }
    return true;
}

}  // namespace

bool ValidateBspFile(const void* data, std::size_t size, BspFileLayout& layout, std::string& problem) {
    // Cleared first so nothing from an earlier file remains when a check stops early.
    layout = BspFileLayout{};
    const ByteCursor file(data, size);
    // The && chain stops at the first failing check and leaves its message in problem.
    return CheckLumps(file, layout, problem) && CheckVisibility(file, layout, problem) &&
           CheckFaces(file, layout, problem) && CheckVertices(file, layout, problem) && CheckNodes(file, layout, problem) &&
           CheckLeafs(file, layout, problem);
}

// Maps (x, y, z) to (x, z, -y), a rotation about x: (1, 2, 3) becomes (1, 3, -2). The second
// texture coordinate is negated.
void RewriteVertexToLevelSpace(BspVertex& v) {
    const float y = v.position[1];
    v.position[1] = v.position[2];
    v.position[2] = -y;
    v.texCoord[1] = -v.texCoord[1];
}

void RewriteLeafToLevelSpace(BspLeaf& leaf) {
    for (std::int32_t* corner : {leaf.mins, leaf.maxs}) {
        const std::int32_t y = corner[1];
        corner[1] = corner[2];
        corner[2] = -y;
    }
}

// Only the normal turns: the same rotation applied to both points and normal keeps their dot
// product, so dist stays valid.
void RewritePlaneToLevelSpace(BspPlane& plane) {
    const float y = plane.normal[1];
    plane.normal[1] = plane.normal[2];
    plane.normal[2] = -y;
}

// Stable-sorts the faces by texture, then lightmap, in place. On return permuteFollow[new] is the
// old index of the face now at new, and permuteFix[old] is that face's new index, which
// RenumberLeafFaces needs.
void SortFaceRecords(BspFace* faces, int n, int* permuteFollow, int* permuteFix) {
    for (int p = 0; p < n; ++p) permuteFollow[p] = p;
    std::stable_sort(permuteFollow, permuteFollow + n, [faces](int a, int b) {
        if (faces[a].texture != faces[b].texture) return faces[a].texture < faces[b].texture;
        return faces[a].lightmap < faces[b].lightmap;
    });
    // Move each record to its new place by following the permutation's cycles; permuteFix
    // serves as the scratch copy and is rebuilt afterwards.
    for (int p = 0; p < n; ++p) permuteFix[permuteFollow[p]] = p;
    // Example: for the sorted order old 2, 0, 1, permuteFix is 1, 2, 0. Faces A, B, C become B, A,
    // C after the first swap and C, A, B after the second, when permuteFix reads 0, 1, 2.
    for (int o = 0; o < n; ++o) {
        while (permuteFix[o] != o) {
            const int target = permuteFix[o];
            std::swap(faces[o], faces[target]);
            std::swap(permuteFix[o], permuteFix[target]);
        }
    }
    for (int p = 0; p < n; ++p) permuteFix[permuteFollow[p]] = p;
}

// Must run with the permuteFix from SortFaceRecords so that the leaf faces name the moved records.
void RenumberLeafFaces(int* leafFaces, int nLeafFaces, const int* permuteFix) {
    for (int i = 0; i < nLeafFaces; ++i) leafFaces[i] = permuteFix[leafFaces[i]];
}

// Needs faces sorted by texture so each texture's faces are contiguous. Example: textures 0, 0, 2,
// 2, 2 give texture 0 the indices 0 to 1 and texture 2 the indices 2 to 4. Texture 1 has no face,
// and its entries are left untouched.
void BuildTextureRuns(BspFace* faces, int n, BspFace** firstFace, int* firstIndex, int* lastIndex) {
    int previous = -1;
    for (int i = 0; i < n; ++i) {
        const int t = faces[i].texture;
        if (t != previous) {
            firstFace[t] = &faces[i];
            firstIndex[t] = i;
        }
        lastIndex[t] = i;
        previous = t;
    }
}

// Descends from node 0 by the side of each node's plane the point lies on, with a point exactly on
// the plane going to the front. It stops at the first child that stands for a leaf and returns
// that leaf's number.
int FindLeafInTree(const BspNode* nodes, const BspPlane* planes, const float p[3]) {
    int index = 0;
    for (;;) {
        const BspNode& node = nodes[index];
        const BspPlane& plane = planes[node.plane];
        const float distance =
            plane.normal[0] * p[0] + plane.normal[1] * p[1] + plane.normal[2] * p[2] - plane.dist;
        const int child = distance < 0 ? node.back : node.front;
        if (child < 0) return -(child + 1);
        index = child;
    }
}

// Without visibility data, or from a negative cluster, everything counts as visible. Otherwise the
// bit for to sits in row from: with 4 bytes per row, from 3 and to 10 read byte 13, bit 2.
bool IsClusterVisibleIn(const std::uint8_t* visBits, int bytesPerCluster, int from, int to) {
    if (!visBits || from < 0) return true;
    const long long row = static_cast<long long>(from) * bytesPerCluster;
    const long long byte = to < 0 ? row : row + to / 8;
    return (visBits[byte] & (1u << (to & 7))) != 0;
}

// Scales each texel's three channels by factor / 255; if any channel exceeds 1, all three shrink
// by the same amount so the brightest becomes 255 and the hue holds. Example: factor 2 on (200,
// 100, 50) gives 255, 127, 63. Trailing bytes short of a whole texel are left alone.
void ChangeGamma(std::uint8_t* rgb, int byteCount, float factor) {
    const float k = 1.0f / 255.0f;
    for (int texel = 0; texel < byteCount / 3; ++texel) {
        std::uint8_t* c = rgb + texel * 3;
        float scaled[3];
        for (int i = 0; i < 3; ++i) scaled[i] = static_cast<float>(c[i]) * factor * k;
        float s = 1.0f;
        for (float value : scaled) {
            if (value > 1.0f && 1.0f / value < s) s = 1.0f / value;
        }
        for (int i = 0; i < 3; ++i) c[i] = static_cast<std::uint8_t>(static_cast<int>(scaled[i] * (s * 255.0f)));
    }
}

// Refuses a null name, a name that starts with '/', and a name that contains ".." anywhere.
bool IsSafeTextureName(const char* name) {
    return name && name[0] != '/' && std::strstr(name, "..") == nullptr;
}
