#include "Platform/d3dx/SkinBlend.h"

#include <gtest/gtest.h>

namespace {

using namespace d3dxmesh;

Bone MakeBone(const char* name, std::vector<DWORD> vertices, std::vector<float> weights) {
    Bone bone;
    bone.name = name;
    bone.vertices = std::move(vertices);
    bone.weights = std::move(weights);
    return bone;
}

// A fan of four triangles around vertex 0 with texture coordinates, two materials.
MeshContent Fan() {
    MeshContent mesh;
    EXPECT_TRUE(mesh.reset(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 6, 4));
    for (DWORD v = 0; v < 6; ++v) {
        mesh.setPosition(v, {static_cast<float>(v), 0, 0});
        mesh.floatAt(v, mesh.layout.texOffset[0])[0] = static_cast<float>(v) / 10;
    }
    mesh.indices = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
    mesh.attributes = {1, 0, 1, 0};
    return mesh;
}

float Weight(const MeshContent& mesh, DWORD vertex, int slot) {
    return mesh.floatAt(vertex, 12)[slot];
}

TEST(SkinBlend, GroupsFacesByMaterialAndBonesWithWeightsInSlotOrder) {
    // Bone 0 holds everything; bone 1 pulls vertices 2 and 3; bone 2 vertex 5.
    const std::vector<Bone> bones = {
        MakeBone("root", {0, 1, 2, 3, 4, 5}, {1, 1, 0.25f, 0.5f, 1, 0.5f}),
        MakeBone("arm", {2, 3}, {0.75f, 0.5f}), MakeBone("hand", {5}, {0.5f})};
    BlendedMesh blended;
    ASSERT_EQ(ConvertToBlended(Fan(), bones, blended), S_OK);

    // Faces: 0 {0,1,2} bones 0,1; 1 {0,2,3} 0,1; 2 {0,3,4} 0,1; 3 {0,4,5} 0,2.
    EXPECT_EQ(blended.influences, 2u);
    EXPECT_EQ(blended.mesh.fvf, static_cast<DWORD>(D3DFVF_XYZB1 | D3DFVF_NORMAL | D3DFVF_TEX1));
    ASSERT_EQ(blended.groups.size(), 3u);
    // Material 0 (faces 1, 3) needs two groups: {0,1} and {0,2} do not fit two slots together.
    EXPECT_EQ(blended.groups[0].attribute, 0u);
    EXPECT_EQ(blended.groups[0].boneIds, (std::vector<DWORD>{0, 1}));
    EXPECT_EQ(blended.groups[1].attribute, 0u);
    EXPECT_EQ(blended.groups[1].boneIds, (std::vector<DWORD>{0, 2}));
    EXPECT_EQ(blended.groups[2].attribute, 1u);
    EXPECT_EQ(blended.groups[2].boneIds, (std::vector<DWORD>{0, 1}));
    EXPECT_EQ(blended.faceRemap, (std::vector<DWORD>{1, 3, 0, 2}));

    // Every group has its own vertices, contiguous, and the table names the groups in order.
    ASSERT_EQ(blended.mesh.attributeTable.size(), 3u);
    DWORD nextVertex = 0;
    for (DWORD g = 0; g < 3; ++g) {
        const BlendGroup& group = blended.groups[g];
        EXPECT_EQ(group.vertexStart, nextVertex);
        nextVertex += group.vertexCount;
        EXPECT_EQ(blended.mesh.attributeTable[g].AttribId, g);
        for (DWORD f = group.faceStart; f < group.faceStart + group.faceCount; ++f) {
            EXPECT_EQ(blended.mesh.attributes[f], g);
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t v = blended.mesh.indices[f * 3 + c];
                EXPECT_GE(v, group.vertexStart);
                EXPECT_LT(v, group.vertexStart + group.vertexCount);
            }
        }
    }
    EXPECT_EQ(nextVertex, blended.mesh.vertexCount());

    // Group 0 = face 1 {0, 2, 3}: vertex 2 is 0.25 root / 0.75 arm, vertex 3 half and half.
    // Group 1 = face 3 {0, 4, 5}: vertex 5 is 0.5 root / 0.5 hand, in the hand's slot 1.
    for (DWORD v = 0; v < blended.mesh.vertexCount(); ++v) {
        const DWORD source = blended.vertexRemap[v];
        EXPECT_EQ(blended.mesh.position(v).x, static_cast<float>(source));
        EXPECT_EQ(blended.mesh.floatAt(v, blended.mesh.layout.texOffset[0])[0],
                  static_cast<float>(source) / 10);
        const float expectedFirst = source == 2 ? 0.25f : source == 3 || source == 5 ? 0.5f : 1.0f;
        EXPECT_FLOAT_EQ(Weight(blended.mesh, v, 0), expectedFirst)
            << "vertex " << v << " from " << source;
    }
}

TEST(SkinBlend, EmptySlotsWeightsThatDoNotSumToOneAndLimits) {
    // Bones 0..2 act on one face: three slots. A second face with bone 0 only fills one slot.
    MeshContent mesh;
    ASSERT_TRUE(mesh.reset(D3DFVF_XYZ, 6, 2));
    mesh.indices = {0, 1, 2, 3, 4, 5};
    std::vector<Bone> bones = {MakeBone("a", {0, 1, 3, 4, 5}, {2, 2, 1, 1, 1}),
                               MakeBone("b", {1}, {2}), MakeBone("c", {2}, {1})};
    BlendedMesh blended;
    ASSERT_EQ(ConvertToBlended(mesh, bones, blended), S_OK);
    EXPECT_EQ(blended.influences, 3u);
    ASSERT_EQ(blended.groups.size(), 1u);  // both faces fit in {a, b, c}
    EXPECT_EQ(blended.groups[0].boneIds, (std::vector<DWORD>{0, 1, 2}));
    // Vertex 1: a = 2, b = 2 → scaled to 0.5 and 0.5.
    for (DWORD v = 0; v < blended.mesh.vertexCount(); ++v) {
        if (blended.vertexRemap[v] == 1) {
            EXPECT_FLOAT_EQ(Weight(blended.mesh, v, 0), 0.5f);
            EXPECT_FLOAT_EQ(Weight(blended.mesh, v, 1), 0.5f);
        }
    }

    // A mesh with one bone per face gets one slot and no blend weights at all.
    std::vector<Bone> single = {MakeBone("a", {0, 1, 2}, {1, 1, 1}),
                                MakeBone("b", {3, 4, 5}, {1, 1, 1})};
    ASSERT_EQ(ConvertToBlended(mesh, single, blended), S_OK);
    EXPECT_EQ(blended.influences, 1u);
    EXPECT_EQ(blended.mesh.fvf, static_cast<DWORD>(D3DFVF_XYZ));
    ASSERT_EQ(blended.groups.size(), 2u);
    EXPECT_EQ(blended.groups[1].boneIds, (std::vector<DWORD>{1}));

    // Two bones, three slots needed in one face but two in the other: the lighter group keeps
    // an empty slot.
    std::vector<Bone> mixed = {MakeBone("a", {0, 1, 2, 3}, {1, 1, 1, 1}),
                               MakeBone("b", {1, 4}, {1, 1}), MakeBone("c", {2}, {1})};
    ASSERT_EQ(ConvertToBlended(mesh, mixed, blended), S_OK);
    ASSERT_EQ(blended.groups.size(), 1u);
    mesh.attributes = {0, 1};
    ASSERT_EQ(ConvertToBlended(mesh, mixed, blended), S_OK);
    ASSERT_EQ(blended.groups.size(), 2u);
    EXPECT_EQ(blended.groups[1].boneIds, (std::vector<DWORD>{0, 1, kNone}));

    // Seven bones on one face cannot be carried by five weights; a bone past the vertices is
    // refused.
    std::vector<Bone> crowd;
    for (DWORD b = 0; b < 7; ++b) crowd.push_back(MakeBone("x", {b % 3}, {1}));
    EXPECT_EQ(ConvertToBlended(mesh, crowd, blended), D3DXERR_TOOMANYINFLUENCES);
    EXPECT_EQ(ConvertToBlended(mesh, {MakeBone("far", {6}, {1})}, blended), D3DXERR_INVALIDDATA);
    EXPECT_EQ(MaxVertexInfluences(bones, 6), 2u);
}

}  // namespace
