#include "Platform/d3dx/MeshContent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace d3dxmesh;

// A mesh of the given format with these positions and triangles (material ids optional).
MeshContent MakeMesh(DWORD fvf, const std::vector<D3DXVECTOR3>& positions,
                     const std::vector<std::uint32_t>& indices,
                     const std::vector<DWORD>& attributes = {}) {
    MeshContent mesh;
    EXPECT_TRUE(mesh.reset(fvf, static_cast<DWORD>(positions.size()),
                           static_cast<DWORD>(indices.size() / 3)));
    for (DWORD v = 0; v < positions.size(); ++v) mesh.setPosition(v, positions[v]);
    mesh.indices = indices;
    if (!attributes.empty()) mesh.attributes = attributes;
    return mesh;
}

void ExpectVectorNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(MeshContent, FlexibleVertexFormatsAreLaidOutInTheirFixedOrder) {
    struct Case {
        DWORD fvf;
        UINT stride, weights;
        DWORD normal, diffuse, tex0, tex1;
    };
    const DWORD tex3InSet1 = 1u << 18;  // set 1 holds three floats
    const Case cases[] = {
        {D3DFVF_XYZ, 12, 0, kNone, kNone, kNone, kNone},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32, 0, 12, kNone, 24, kNone},
        {D3DFVF_XYZB3 | D3DFVF_NORMAL | D3DFVF_TEX1, 44, 3, 24, kNone, 36, kNone},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2 | tex3InSet1, 40, 0, kNone, 16, 20, 28},
        {D3DFVF_XYZB5 | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, 44, 5, kNone, 36, kNone,
         kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fvf);
        const FvfLayout layout = DescribeFvf(c.fvf);
        EXPECT_EQ(layout.stride, c.stride);
        EXPECT_EQ(D3DXGetFVFVertexSize(c.fvf), c.stride);
        EXPECT_EQ(layout.weightCount, c.weights);
        EXPECT_EQ(layout.normal, c.normal);
        EXPECT_EQ(layout.diffuse, c.diffuse);
        if (c.tex0 != kNone) {
            EXPECT_EQ(layout.texOffset[0], c.tex0);
        }
        if (c.tex1 != kNone) {
            EXPECT_EQ(layout.texOffset[1], c.tex1);
        }
    }
    EXPECT_EQ(DescribeFvf(D3DFVF_NORMAL).stride, 0u);       // no position
    EXPECT_EQ(DescribeFvf(D3DFVF_XYZ | 0x900).stride, 0u);  // nine texture sets
}

TEST(MeshContent, AttributeTableKeepsEmptySubsetsInIdOrder) {
    // Faces of ids 2, 0, 2, 0 sorted to 0, 0, 2, 2; four materials, of which 1 and 3 have no face.
    std::vector<D3DXVECTOR3> positions(8);
    MeshContent mesh =
        MakeMesh(D3DFVF_XYZ, positions, {4, 5, 6, 0, 1, 2, 5, 6, 7, 1, 2, 3}, {2, 0, 2, 0});
    std::vector<DWORD> remap;
    SortFacesByAttribute(mesh, &remap);
    EXPECT_EQ(remap, (std::vector<DWORD>{1, 3, 0, 2}));
    EXPECT_EQ(mesh.attributes, (std::vector<DWORD>{0, 0, 2, 2}));
    BuildAttributeTable(mesh, 4);

    ASSERT_EQ(mesh.attributeTable.size(), 4u);
    const DWORD expected[4][5] = {
        {0, 0, 2, 0, 4}, {1, 2, 0, 0, 0}, {2, 2, 2, 4, 4}, {3, 4, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        const D3DXATTRIBUTERANGE& r = mesh.attributeTable[i];
        EXPECT_EQ(r.AttribId, expected[i][0]);
        EXPECT_EQ(r.FaceStart, expected[i][1]);
        EXPECT_EQ(r.FaceCount, expected[i][2]);
        if (r.FaceCount) {
            EXPECT_EQ(r.VertexStart, expected[i][3]);
            EXPECT_EQ(r.VertexCount, expected[i][4]);
        }
    }
}

TEST(MeshContent, NormalsAreAngleWeightedAndSharedOnlyByPositionWhenAsked) {
    // A cube corner: three faces meeting at the origin, facing the negative axes; every face
    // uses its own copy of the corner, as a mesh split by normals would.
    const std::vector<D3DXVECTOR3> positions = {
        {0, 0, 0}, {0, 1, 0}, {1, 0, 0},  // z = 0 plane
        {0, 0, 0}, {1, 0, 0}, {0, 0, 1},  // y = 0 plane
        {0, 0, 0}, {0, 0, 1}, {0, 1, 0},  // x = 0 plane
    };
    MeshContent mesh = MakeMesh(D3DFVF_XYZ | D3DFVF_NORMAL, positions, {0, 1, 2, 3, 4, 5, 6, 7, 8});

    ComputeNormals(mesh, false);
    ExpectVectorNear(mesh.normal(0), {0, 0, -1});
    ExpectVectorNear(mesh.normal(3), {0, -1, 0});
    ExpectVectorNear(mesh.normal(6), {-1, 0, 0});

    ComputeNormals(mesh, true);
    const float k = -1.0f / std::sqrt(3.0f);
    for (DWORD v : {0u, 3u, 6u}) ExpectVectorNear(mesh.normal(v), {k, k, k});
    // (0, 1, 0) is a 45-degree corner of two faces: halfway between their normals.
    const float h = -1.0f / std::sqrt(2.0f);
    ExpectVectorNear(mesh.normal(1), {h, 0, h});

    // A thin sliver next to a right-angled face: weighting by angle, the sliver's tiny corner
    // angle barely moves the normal of the shared corner.
    MeshContent weighted =
        MakeMesh(D3DFVF_XYZ | D3DFVF_NORMAL, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0.01f}},
                 {0, 1, 2, 0, 2, 3});
    ComputeNormals(weighted, false);
    EXPECT_NEAR(weighted.normal(0).z, -1.0f, 1e-3f);
}

TEST(MeshContent, ConvertFormatCopiesSharedComponentsAndZeroesNewOnes) {
    MeshContent mesh = MakeMesh(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
                                {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {0, 1, 2});
    mesh.setNormal(1, {0, 1, 0});
    mesh.floatAt(2, mesh.layout.texOffset[0])[0] = 0.25f;
    mesh.floatAt(2, mesh.layout.texOffset[0])[1] = 0.75f;

    MeshContent blended;
    ASSERT_TRUE(ConvertFormat(mesh, D3DFVF_XYZB2 | D3DFVF_TEX1, blended));
    EXPECT_EQ(blended.layout.stride, 28u);
    EXPECT_EQ(blended.position(1), (D3DXVECTOR3{4, 5, 6}));
    EXPECT_EQ(blended.floatAt(1, 12)[0], 0.0f);
    EXPECT_EQ(blended.floatAt(1, 12)[1], 0.0f);
    EXPECT_EQ(blended.floatAt(2, blended.layout.texOffset[0])[1], 0.75f);
    EXPECT_EQ(blended.indices, mesh.indices);

    MeshContent back;
    ASSERT_TRUE(ConvertFormat(blended, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, back));
    EXPECT_EQ(back.normal(1), (D3DXVECTOR3{0, 0, 0}));  // lost on the way
    EXPECT_EQ(back.floatAt(2, back.layout.texOffset[0])[0], 0.25f);
    EXPECT_FALSE(ConvertFormat(mesh, D3DFVF_NORMAL, back));
}

TEST(MeshContent, AdjacencyFollowsSharedEdgesThroughPointRepresentatives) {
    // Two triangles of a quad whose shared edge uses different vertices at equal positions.
    MeshContent quad =
        MakeMesh(D3DFVF_XYZ, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}},
                 {0, 1, 2, 3, 4, 5});
    const std::vector<DWORD> reps = PointRepresentatives(quad, 0.0f);
    EXPECT_EQ(reps, (std::vector<DWORD>{0, 1, 2, 2, 4, 0}));
    EXPECT_EQ(AdjacencyFromPointReps(quad.indices, reps),
              (std::vector<DWORD>{kNone, kNone, 1, kNone, kNone, 0}));

    // Within a tolerance, nearly equal positions count as one.
    quad.setPosition(3, {1.0001f, 1, 0});
    EXPECT_EQ(PointRepresentatives(quad, 0.0f)[3], 3u);
    EXPECT_EQ(PointRepresentatives(quad, 0.001f)[3], 2u);
}

}  // namespace
