#pragma once
// Runs a level file through everything the loader and the renderer do with its tables
// without a device: the checks, the copies into level space, the face sort and leaf-face
// renumbering, the texture runs, the tree walk from every vertex and the visibility pass's
// index reads. Used by the fuzzer and by the tests that feed damaged files; a file the
// checks accept must never make these steps read or write outside their arrays.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Code/BSP/qx_bsp_support.h"

// Returns true when the file was accepted; `touched` sums what was read so nothing is
// optimised away.
inline bool ExerciseLevelLoad(const std::uint8_t* data, std::size_t size, std::uint64_t* touched = nullptr) {
    BspFileLayout layout;
    std::string problem;
    if (!ValidateBspFile(data, size, layout, problem)) return false;

    auto copy = [&](auto& out, int lump, int count) {
        out.resize(static_cast<std::size_t>(count));
        if (count > 0) std::memcpy(out.data(), data + layout.lumps[lump].offset, out.size() * sizeof(out[0]));
    };
    std::vector<BspVertex> verts;
    std::vector<BspFace> faces;
    std::vector<std::int32_t> meshVerts, leafFaces;
    std::vector<BspNode> nodes;
    std::vector<BspLeaf> leafs;
    std::vector<BspPlane> planes;
    copy(verts, kLumpVertices, layout.nVerts);
    copy(faces, kLumpFaces, layout.nFaces);
    copy(meshVerts, kLumpMeshVerts, layout.nMeshVerts);
    copy(leafFaces, kLumpLeafFaces, layout.nLeafFaces);
    copy(nodes, kLumpNodes, layout.nNodes);
    copy(leafs, kLumpLeafs, layout.nLeafs);
    copy(planes, kLumpPlanes, layout.nPlanes);
    for (auto& v : verts) RewriteVertexToLevelSpace(v);
    for (auto& l : leafs) RewriteLeafToLevelSpace(l);
    for (auto& p : planes) RewritePlaneToLevelSpace(p);
    std::vector<std::uint8_t> vis;
    if (layout.hasVisibility) {
        vis.resize(static_cast<std::size_t>(layout.nClusters) * static_cast<std::size_t>(layout.bytesPerCluster) + 1);
        std::memcpy(vis.data(), data + layout.lumps[kLumpVisibility].offset + 8, vis.size() - 1);
    }

    std::vector<int> follow(faces.size() + 1), fix(faces.size() + 1);
    SortFaceRecords(faces.data(), layout.nFaces, follow.data(), fix.data());
    RenumberLeafFaces(leafFaces.data(), layout.nLeafFaces, fix.data());
    std::vector<BspFace*> first(kBspMaxTextures, nullptr);
    std::vector<int> firstIndex(kBspMaxTextures, 0), lastIndex(kBspMaxTextures, 0);
    BuildTextureRuns(faces.data(), layout.nFaces, first.data(), firstIndex.data(), lastIndex.data());

    std::uint64_t sum = 0;
    const std::uint8_t* visBits = layout.hasVisibility ? vis.data() : nullptr;
    const std::size_t walks = verts.size() < 64 ? verts.size() : 64;
    for (std::size_t w = 0; w < walks; ++w) {
        const BspVertex& v = verts[w];
        const int leaf = FindLeafInTree(nodes.data(), planes.data(), v.position);
        const int from = leafs.at(static_cast<std::size_t>(leaf)).cluster;
        for (const BspLeaf& l : leafs) {
            sum += IsClusterVisibleIn(visBits, layout.bytesPerCluster, from, l.cluster);
            for (int k = 0; k < l.numLeafFaces; ++k) {
                const BspFace& f = faces.at(static_cast<std::size_t>(leafFaces.at(static_cast<std::size_t>(l.leafFace + k))));
                if (f.type != kFacePolygon && f.type != kFaceMesh) continue;
                sum += static_cast<std::uint64_t>(lastIndex.at(static_cast<std::size_t>(f.texture)));
                for (int m = 0; m < f.numMeshVerts; ++m) {
                    const int offset = meshVerts.at(static_cast<std::size_t>(f.meshVert + m));
                    sum += static_cast<std::uint64_t>(verts.at(static_cast<std::size_t>(f.vertex + offset)).color[0]);
                }
            }
        }
    }
    if (touched) *touched = sum;
    return true;
}
