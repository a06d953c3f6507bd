/*
 * Turns a finished CompileState into the bytes of an IBSP version 46 file. Each lump is built
 * separately as a byte vector of packed records, and WriteBsp then places the header and lays the
 * lumps out one after another. It reads the results of every earlier compile step: tree clusters,
 * boxes and filed faces, face lightmaps and pages, visibility rows, and the level description for
 * entities, textures and meshes.
 */
#include "Content/Level/BspWriter.h"

#include <cmath>
#include <cstring>

#include "Content/Level/BspFormat.h"
#include "Content/Level/LightGrid.h"
#include "Content/Level/Lightmap.h"

namespace level {
namespace {

// Copies the record's bytes exactly as they lie in memory; the records are packed, so no padding
// bytes are written.
template <class T>
void Append(std::vector<std::uint8_t>& lump, const T& record) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    lump.insert(lump.end(), bytes, bytes + sizeof(T));
}

// Index of the normal's largest component by magnitude. Ties go to the lower axis, so (0.7, 0.7,
// 0) picks x.
int MainAxis(const Vec3& n) {
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (std::fabs(n[a]) > std::fabs(n[axis])) axis = a;
    return axis;
}

// Floors mins and ceils maxs so the integer box encloses the real one: 0.5 to 2.1 becomes 0 to 3.
// An inverted box, one that was never grown, is written as all zeros.
void IntegerBox(const Vec3& mins, const Vec3& maxs, std::int32_t outMins[3],
                std::int32_t outMaxs[3]) {
    const bool empty = mins.x > maxs.x || mins.y > maxs.y || mins.z > maxs.z;
    for (int a = 0; a < 3; ++a) {
        outMins[a] = empty ? 0 : static_cast<std::int32_t>(std::floor(mins[a]));
        outMaxs[a] = empty ? 0 : static_cast<std::int32_t>(std::ceil(maxs[a]));
    }
}

void SetVec(float out[3], const Vec3& v) {
    out[0] = static_cast<float>(v.x);
    out[1] = static_cast<float>(v.y);
    out[2] = static_cast<float>(v.z);
}

// worldspawn comes first with its classname forced and any classname key of its own skipped. Other
// entities follow as stored, then one generated light entity per light. A zero byte ends the text.
std::vector<std::uint8_t> EntityText(const LevelDescription& d) {
    std::string text;
    auto write = [&](const Entity& e, const char* classname) {
        text += "{\n";
        if (classname) text += std::string("\"classname\" \"") + classname + "\"\n";
        for (const auto& [key, value] : e.keys) {
            if (classname && key == "classname") continue;
            text += "\"" + key + "\" \"" + value + "\"\n";
        }
        text += "}\n";
    };
    write(d.worldspawn, "worldspawn");
    for (const Entity& e : d.entities) write(e, nullptr);
    for (const PointLight& light : d.lights) {
        Entity e;
        e.Set("classname", "light");
        e.Set("origin", FormatVector(light.position));
        e.Set("_color", FormatVector(light.colour));
        char number[64];
        std::snprintf(number, sizeof number, "%g", light.radius);
        e.Set("light", number);
        std::snprintf(number, sizeof number, "%g", light.intensity);
        e.Set("intensity", number);
        write(e, nullptr);
    }
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

}  // namespace

void ProjectTexture(const Vec3& p, const Vec3& normal, const TextureProjection& projection,
                    int width, int height, float out[2]) {
    Vec3 uAxis, vAxis;
    const int axis = MainAxis(normal);
    // Floors and ceilings (largest component z) project straight down: u follows x and v follows
    // y.
    if (axis == 2) {
        uAxis = {1, 0, 0};
        vAxis = {0, 1, 0};
    } else {
        // Walls: u to the right of a viewer facing the wall, v down. The reader hands the
        // file's v to the device unchanged, and the device's v = 0 is an image's first row,
        // so v must grow downwards for pictures and text to stand upright.
        uAxis = axis == 0 ? Vec3(0, normal.x > 0 ? 1 : -1, 0) : Vec3(normal.y > 0 ? -1 : 1, 0, 0);
        vAxis = {0, 0, -1};
    }
    // Example on a wall facing +x: the u axis is (0,1,0), so a point with y = 64, 2 units per
    // texel, offsetU 0 and a texture 64 wide gives u = (64 / 2 + 0) / 64 = 0.5. A scale that is
    // not positive falls back to 1.
    const double scale = projection.unitsPerTexel > 0 ? projection.unitsPerTexel : 1.0;
    out[0] = static_cast<float>((Dot(p, uAxis) / scale + projection.offsetU) / width);
    out[1] = static_cast<float>((Dot(p, vAxis) / scale + projection.offsetV) / height);
}

std::vector<std::uint8_t> WriteBsp(const CompileState& state, WriteCounts& counts) {
    const LevelDescription& d = *state.description;
    std::vector<std::uint8_t> lumps[kLumpCount];
    lumps[kLumpEntities] = EntityText(d);

    // Texture indices are positions in state.textureNames. Names are cut to 63 bytes and stay
    // zero-terminated because r starts zeroed.
    for (size_t t = 0; t < state.textureNames.size(); ++t) {
        BspTextureRecord r{};
        std::strncpy(r.name, state.textureNames[t].c_str(), sizeof r.name - 1);
        r.surfaceFlags = state.textureNames[t] == kNoDrawTexture ? kSurfaceNoDraw : 0;
        r.contentFlags = state.textureContents[t];
        Append(lumps[kLumpTextures], r);
    }
    for (const Plane& p : state.planes.planes()) {
        BspPlaneRecord r{};
        SetVec(r.normal, p.normal);
        r.dist = static_cast<float>(p.dist);
        Append(lumps[kLumpPlanes], r);
    }

    // Numbering: nodes and leaves in tree order, the void left out.
    std::vector<int> nodeIndex(state.tree.size(), -1), leafIndex(state.tree.size(), -1);
    int nodes = 0, leaves = 0;
    for (size_t i = 0; i < state.tree.size(); ++i) {
        if (static_cast<int>(i) == state.outsideNode) continue;
        if (state.tree[i].isLeaf) leafIndex[i] = leaves++;
        else nodeIndex[i] = nodes++;
    }
    for (size_t i = 0; i < state.tree.size(); ++i) {
        const TreeNode& n = state.tree[i];
        if (nodeIndex[i] < 0) continue;
        BspNodeRecord r{};
        r.plane = n.plane;
        for (int c = 0; c < 2; ++c) {
            const size_t child = static_cast<size_t>(n.children[c]);
            // Leaf children are stored as -(leaf + 1): leaf 0 becomes -1 and leaf 5 becomes -6.
            r.children[c] = state.tree[child].isLeaf ? -(leafIndex[child] + 1) : nodeIndex[child];
        }
        IntegerBox(n.mins, n.maxs, r.mins, r.maxs);
        Append(lumps[kLumpNodes], r);
    }
    int leafFaces = 0, leafBrushes = 0;
    for (size_t i = 0; i < state.tree.size(); ++i) {
        const TreeNode& n = state.tree[i];
        if (leafIndex[i] < 0) continue;
        BspLeafRecord r{};
        r.cluster = n.cluster;
        // Leaves in a cluster share area 0; all others get -1.
        r.area = n.cluster >= 0 ? 0 : -1;
        IntegerBox(n.mins, n.maxs, r.mins, r.maxs);
        // Each leaf's lists are appended in turn, so firstLeafFace and firstLeafBrush are running
        // totals of the earlier counts.
        r.firstLeafFace = leafFaces;
        r.leafFaceCount = static_cast<std::int32_t>(n.faces.size());
        r.firstLeafBrush = leafBrushes;
        r.leafBrushCount = static_cast<std::int32_t>(n.brushes.size());
        for (int f : n.faces) Append(lumps[kLumpLeafFaces], static_cast<std::int32_t>(f));
        for (int b : n.brushes) Append(lumps[kLumpLeafBrushes], static_cast<std::int32_t>(b));
        leafFaces += r.leafFaceCount;
        leafBrushes += r.leafBrushCount;
        Append(lumps[kLumpLeaves], r);
    }

    int sides = 0;
    for (size_t b = 0; b < state.brushes.size(); ++b) {
        const BrushGeometry& g = state.brushes[b];
        // A brush's texture is its first side's texture, or 0 for a brush with no sides.
        BspBrushRecord r{sides, static_cast<std::int32_t>(g.sidePlanes.size()),
                         g.sideTextures.empty() ? 0 : g.sideTextures[0]};
        Append(lumps[kLumpBrushes], r);
        for (size_t s = 0; s < g.sidePlanes.size(); ++s)
            Append(lumps[kLumpBrushSides], BspBrushSideRecord{g.sidePlanes[s], g.sideTextures[s]});
        sides += r.sideCount;
    }

    int vertices = 0, meshVertices = 0;
    Vec3 worldMins(1e30, 1e30, 1e30), worldMaxs(-1e30, -1e30, -1e30);
    for (size_t f = 0; f < state.faces.size(); ++f) {
        const DrawFace& face = state.faces[f];
        BspFaceRecord r{};
        r.texture = face.texture;
        r.effect = -1;
        r.firstVertex = vertices;
        r.firstMeshVertex = meshVertices;
        // Polygon faces come from a brush side. Their vertices are the winding's corners, with
        // texture and lightmap coordinates computed for each corner and all four colour bytes set
        // to 255.
        if (face.mesh < 0) {
            const Plane& plane = state.planes[face.plane];
            const BrushSide& side = d.brushes[static_cast<size_t>(face.brush)]
                                        .sides[static_cast<size_t>(face.side)];
            const auto [tw, th] = d.TextureSizeOf(side.texture);
            const FaceLightmap& lm = state.faceLightmaps[f];
            for (const Vec3& p : face.winding) {
                BspVertexRecord v{};
                SetVec(v.position, p);
                ProjectTexture(p, plane.normal, side.projection, tw, th, v.texCoord);
                LightmapCoordinate(lm, p, v.lightmapCoord);
                SetVec(v.normal, plane.normal);
                std::memset(v.colour, 255, sizeof v.colour);
                Append(lumps[kLumpVertices], v);
                worldMins = Min(worldMins, p);
                worldMaxs = Max(worldMaxs, p);
            }
            const int n = static_cast<int>(face.winding.size());
            // Fan triangulation with each triangle's order reversed, and indices counting from
            // firstVertex: a pentagon gives (0,2,1), (0,3,2), (0,4,3), which is 9 indices = 3 * (5
            // - 2).
            for (int i = 1; i + 1 < n; ++i)
                for (int k : {0, i + 1, i}) Append(lumps[kLumpMeshVertices], static_cast<std::int32_t>(k));
            r.type = kFacePolygon;
            r.vertexCount = n;
            r.meshVertexCount = 3 * (n - 2);
            r.lightmap = lm.page;
            // The region written leaves out a one-texel ring around lm's block: a 10 x 8 block at
            // (20, 30) becomes corner (21, 31) with size 8 x 6.
            r.lightmapCorner[0] = lm.x + 1;
            r.lightmapCorner[1] = lm.y + 1;
            r.lightmapSize[0] = lm.width - 2;
            r.lightmapSize[1] = lm.height - 2;
            SetVec(r.lightmapOrigin, LightmapTexelPosition(lm, plane, 0, 0));
            Vec3 axisU, axisV;
            // Unit vectors along the world axes that lm uses for its u and v.
            axisU[lm.axisU] = 1;
            axisV[lm.axisV] = 1;
            SetVec(r.lightmapAxes[0], axisU);
            SetVec(r.lightmapAxes[1], axisV);
            SetVec(r.normal, plane.normal);
        } else {
            const DetailMesh& mesh = d.meshes[static_cast<size_t>(face.mesh)];
            std::vector<Vec3> normals(mesh.vertices.size());
            // Each vertex normal sums the unnormalised cross products of its triangles, so larger
            // triangles weigh more; Normalized then scales each sum to unit length.
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                const Vec3& a = mesh.vertices[static_cast<size_t>(mesh.indices[i])].position;
                const Vec3& b = mesh.vertices[static_cast<size_t>(mesh.indices[i + 1])].position;
                const Vec3& c = mesh.vertices[static_cast<size_t>(mesh.indices[i + 2])].position;
                const Vec3 n = Cross(b - a, c - a);
                for (size_t k = 0; k < 3; ++k) normals[static_cast<size_t>(mesh.indices[i + k])] += n;
            }
            for (size_t i = 0; i < mesh.vertices.size(); ++i) {
                BspVertexRecord v{};
                SetVec(v.position, mesh.vertices[i].position);
                v.texCoord[0] = static_cast<float>(mesh.vertices[i].u);
                v.texCoord[1] = static_cast<float>(mesh.vertices[i].v);
                SetVec(v.normal, Normalized(normals[i]));
                std::memset(v.colour, 255, sizeof v.colour);
                Append(lumps[kLumpVertices], v);
                worldMins = Min(worldMins, mesh.vertices[i].position);
                worldMaxs = Max(worldMaxs, mesh.vertices[i].position);
            }
            // Indices are written with the second and third swapped, reversing each triangle's
            // order just as for polygon faces.
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
                for (size_t k : {size_t(0), size_t(2), size_t(1)})
                    Append(lumps[kLumpMeshVertices], static_cast<std::int32_t>(mesh.indices[i + k]));
            r.type = kFaceMesh;
            r.vertexCount = static_cast<std::int32_t>(mesh.vertices.size());
            // Trailing indices that do not make a full triangle are dropped: 7 indices give 6.
            r.meshVertexCount = static_cast<std::int32_t>(mesh.indices.size() / 3 * 3);
            r.lightmap = kLightmapNone;
        }
        vertices += r.vertexCount;
        meshVertices += r.meshVertexCount;
        Append(lumps[kLumpFaces], r);
    }

    BspModelRecord model{};
    // When no vertex was written, the bounds stay inverted (1e30 > -1e30), so the world box is
    // used instead.
    SetVec(model.mins, worldMins.x <= worldMaxs.x ? worldMins : state.worldMins);
    SetVec(model.maxs, worldMins.x <= worldMaxs.x ? worldMaxs : state.worldMaxs);
    model.firstFace = 0;
    model.faceCount = static_cast<std::int32_t>(state.faces.size());
    model.firstBrush = 0;
    model.brushCount = static_cast<std::int32_t>(state.brushes.size());
    Append(lumps[kLumpModels], model);

    // The light grid spans the model's box, so it must be computed after the bounds above are set.
    for (const BspLightVolumeRecord& cell : ComputeLightGrid(state, LightGridFor(model.mins, model.maxs)))
        Append(lumps[kLumpLightVolumes], cell);

    for (const auto& page : state.lightmapPages)
        lumps[kLumpLightmaps].insert(lumps[kLumpLightmaps].end(), page.begin(), page.end());

    if (state.clusterCount > 0) {
        // Each row holds one bit per cluster, rounded up to a multiple of 64 bits: 10 clusters
        // give 64 bits, which is 8 bytes; 65 clusters give 16 bytes.
        const std::int32_t bytesPerCluster = ((state.clusterCount + 63) & ~63) >> 3;
        Append(lumps[kLumpVisibility], static_cast<std::int32_t>(state.clusterCount));
        Append(lumps[kLumpVisibility], bytesPerCluster);
        for (const auto& row : state.pvs) {
            // Rows are padded with zero bytes up to the full row size, leaving the bits past the
            // last cluster clear.
            std::vector<std::uint8_t> padded(row);
            padded.resize(static_cast<size_t>(bytesPerCluster), 0);
            lumps[kLumpVisibility].insert(lumps[kLumpVisibility].end(), padded.begin(), padded.end());
        }
    }

    // The header is written first, and each lump's entry is filled in as that lump is placed.
    std::vector<std::uint8_t> file(kHeaderSize, 0);
    std::memcpy(file.data(), kBspMagic, 4);
    std::memcpy(file.data() + 4, &kBspVersion, 4);
    for (int l = 0; l < kLumpCount; ++l) {
        while (file.size() % 4) file.push_back(0);
        const BspLumpEntry entry{static_cast<std::int32_t>(file.size()),
                                 static_cast<std::int32_t>(lumps[l].size())};
        std::memcpy(file.data() + 8 + l * 8, &entry, sizeof entry);
        file.insert(file.end(), lumps[l].begin(), lumps[l].end());
    }
    // Reports the totals just written: vertices, mesh indices, nodes, leaves and leaf-face
    // entries.
    counts = {vertices, meshVertices, nodes, leaves, leafFaces};
    return file;
}

}  // namespace level
