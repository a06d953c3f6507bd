// The exhibit meshes and pictures: what the reader gives back, their counts and subsets, that
// the solids are closed and face the right way, and that the pictures have the edges they need.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "Content/Art/Encode.h"
#include "Content/Meshes/AmigaBall.h"
#include "Content/Meshes/Duck.h"
#include "Content/Meshes/Glenz.h"
#include "Content/Meshes/MeshBuilder.h"
#include "Content/Meshes/Teapot.h"
#include "Content/Meshes/Tunnel.h"
#include "Content/Meshes/VectorBall.h"
#include "Content/Models/XFileWriter.h"
#include "Platform/d3dx/ImageDecoders.h"
#include "Platform/d3dx/XFileMeshContent.h"
#include "Platform/d3dx/XFileReader.h"

namespace {

using meshes::Vector3;

xfile::File ReadBack(const void* data, std::size_t size) {
    xfile::File file;
    std::string error;
    EXPECT_TRUE(xfile::ReadXFile(data, size, file, error)) << error;
    return file;
}

Vector3 Corner(const xfile::Mesh& mesh, const xfile::Polygon& face, int i) {
    return mesh.vertices[face[static_cast<std::size_t>(i)]];
}

// The face's area vector: cross(b - a, c - a), pointing to the side it faces.
Vector3 FaceVector(const xfile::Mesh& mesh, const xfile::Polygon& face) {
    const Vector3 a = Corner(mesh, face, 0);
    return meshes::Cross(meshes::Sub(Corner(mesh, face, 1), a), meshes::Sub(Corner(mesh, face, 2), a));
}

using Point = std::tuple<float, float, float>;
Point Key(const Vector3& v) { return {v.x, v.y, v.z}; }

// Directed edges by position (seams repeat vertices at one place), with how often each is used.
std::map<std::pair<Point, Point>, int> DirectedEdges(const xfile::Mesh& mesh) {
    std::map<std::pair<Point, Point>, int> edges;
    for (const xfile::Polygon& face : mesh.faces) {
        for (std::size_t i = 0; i < face.size(); ++i) {
            ++edges[{Key(mesh.vertices[face[i]]), Key(mesh.vertices[face[(i + 1) % face.size()]])}];
        }
    }
    return edges;
}

// Closed and consistently wound: every edge is crossed once each way.
bool IsClosed(const xfile::Mesh& mesh) {
    const auto edges = DirectedEdges(mesh);
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1) return false;
    }
    return true;
}

// Sum over the faces of (face middle - centre) . area vector: three times the enclosed volume
// for a closed outward surface, negative when the faces point in.
float Flux(const xfile::Mesh& mesh, const Vector3& centre) {
    float sum = 0;
    for (const xfile::Polygon& face : mesh.faces) {
        const Vector3 middle = meshes::Mul(
            meshes::Add(meshes::Add(Corner(mesh, face, 0), Corner(mesh, face, 1)), Corner(mesh, face, 2)),
            1.0f / 3);
        sum += meshes::Dot(meshes::Sub(middle, centre), FaceVector(mesh, face));
    }
    return sum;
}

struct MeshCase {
    const char* name;
    std::function<xfile::File()> make;
    std::size_t vertices, faces, subsets;
    bool closed;
};

void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class GeneratedMesh : public testing::TestWithParam<MeshCase> {};

TEST_P(GeneratedMesh, ReadsBackWithItsCountsSubsetsAndOutwardFaces) {
    const MeshCase& c = GetParam();
    const xfile::File made = c.make();
    const std::string text = xfile::WriteXFileText(made);
    const xfile::File file = ReadBack(text.data(), text.size());
    EXPECT_EQ(file, made) << "the reader gives back what was written";
    ASSERT_EQ(file.meshes.size(), 1u);
    const xfile::Mesh& mesh = file.meshes[0];
    EXPECT_EQ(mesh.vertices.size(), c.vertices);
    EXPECT_EQ(mesh.faces.size(), c.faces);
    EXPECT_TRUE(mesh.hasNormals);
    EXPECT_EQ(mesh.faceMaterialIndices.size(), mesh.faces.size());

    d3dxmesh::LoadedMesh loaded;
    std::string error;
    ASSERT_TRUE(d3dxmesh::LoadMeshContent(mesh, loaded, error)) << error;
    EXPECT_EQ(loaded.content.vertexCount(), c.vertices);
    EXPECT_EQ(loaded.content.faceCount(), c.faces);
    EXPECT_TRUE(loaded.content.fvf & D3DFVF_NORMAL);
    EXPECT_EQ(loaded.materials.size(), c.subsets);
    std::set<DWORD> used(loaded.content.attributes.begin(), loaded.content.attributes.end());
    EXPECT_EQ(used.size(), c.subsets) << "every material draws something";

    if (c.closed) {
        EXPECT_TRUE(IsClosed(mesh));
    }
    EXPECT_GT(Flux(mesh, {0, 0, 0}), 0.0f) << "faces point outwards";
    // Each vertex normal leans the way of the faces that use it.
    std::size_t against = 0;
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        for (std::uint32_t n : mesh.faceNormals[f]) {
            if (meshes::Dot(mesh.normals[n], FaceVector(mesh, mesh.faces[f])) < 0) ++against;
        }
    }
    // Where the published teapot folds sharply (the knob's rim), a shared normal may lean
    // against a sliver or two; nowhere else.
    EXPECT_LE(against, mesh.faces.size() / 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Exhibits, GeneratedMesh,
    testing::Values(
        // 16 x 8 checks of 3 x 3 cells: 23 rings of 49 vertices and the two poles.
        MeshCase{"Amiga", meshes::MakeAmigaBall, 1129, 2208, 2, true},
        MeshCase{"GlenzOuter", meshes::MakeGlenzOuter, 72, 24, 2, true},
        MeshCase{"GlenzInner", meshes::MakeGlenzInner, 24, 8, 2, true},
        // Body, tail, head, beak and two eyes, each a closed ellipsoid.
        MeshCase{"Duck", meshes::MakeDuck, 1350, 2568, 3, true},
        // 32 patches of 10 x 10 quads, less the 80 slivers at the lid's and the bottom's poles;
        // patches share their edge points, so 3241 points remain of 32 x 121.
        // The spout's end and the gap round the lid stay open, as in the published shape.
        MeshCase{"Teapot", [] { return meshes::MakeTeapot(); }, 3241, 6320, 1, false}),
    [](const testing::TestParamInfo<MeshCase>& param) { return std::string(param.param.name); });

TEST(Teapot, PiecesAreWoundConsistentlyAndFitTheScreen) {
    const xfile::Mesh mesh = meshes::MakeTeapot().meshes[0];
    for (const auto& [edge, count] : DirectedEdges(mesh)) {
        ASSERT_EQ(count, 1) << "an edge crossed twice the same way: two pieces disagree";
    }
    // Turning about any axis, no point leaves a sphere that the camera at 10 units sees whole.
    float reach = 0;
    for (const Vector3& v : mesh.vertices) reach = std::max(reach, meshes::Length(v));
    EXPECT_GT(reach, 2.5f);
    EXPECT_LT(reach, 3.6f);
}

TEST(Glenz, NeighbouringFacesAlternateAndTheInnerSolidFitsInside) {
    for (const xfile::File& file : {meshes::MakeGlenzOuter(), meshes::MakeGlenzInner()}) {
        const xfile::Mesh& mesh = file.meshes[0];
        std::map<std::pair<Point, Point>, std::uint32_t> material;
        for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
            const auto& face = mesh.faces[f];
            for (std::size_t i = 0; i < 3; ++i) {
                Point a = Key(mesh.vertices[face[i]]), b = Key(mesh.vertices[face[(i + 1) % 3]]);
                if (b < a) std::swap(a, b);
                const auto [it, added] = material.emplace(std::pair{a, b}, mesh.faceMaterialIndices[f]);
                if (!added) {
                    EXPECT_NE(it->second, mesh.faceMaterialIndices[f]) << "shared edge, same material";
                }
            }
        }
        for (const xfile::Material& m : mesh.materials) {
            EXPECT_GT(m.faceColor.a, 0.0f);
            EXPECT_LT(m.faceColor.a, 1.0f) << m.name << " must be translucent";
        }
    }
    // The outer solid's faces come no nearer the centre than the cube's face middles (2 units);
    // the inner one reaches 1.8.
    float inner = 0;
    const xfile::File innerSolid = meshes::MakeGlenzInner();
    for (const Vector3& v : innerSolid.meshes[0].vertices) inner = std::max(inner, meshes::Length(v));
    EXPECT_LT(inner, 2.0f);
}

TEST(Tunnel, IsAnOpenTubeFacingItsAxisWithTheTextureNamed) {
    const xfile::File made = meshes::MakeTunnel();
    const std::string text = xfile::WriteXFileText(made);
    const xfile::File file = ReadBack(text.data(), text.size());
    ASSERT_EQ(file, made);
    const xfile::Mesh& mesh = file.meshes[0];
    EXPECT_EQ(mesh.vertices.size(), 113u * 33u);
    EXPECT_EQ(mesh.faces.size(), 2u * 112u * 32u);
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_EQ(mesh.materials[0].textureFilename, std::optional<std::string>("tunnel_tex.jpg"));
    EXPECT_EQ(mesh.textureCoords.size(), mesh.vertices.size());
    for (const xfile::Polygon& face : mesh.faces) {
        const Vector3 a = Corner(mesh, face, 0);
        const Vector3 towardsAxis{-a.x, -a.y, 0};
        ASSERT_GT(meshes::Dot(FaceVector(mesh, face), towardsAxis), 0.0f) << "a wall faces away from the axis";
    }
    // The texture wraps round a whole number of times, so the seam column repeats u + 4.
    EXPECT_FLOAT_EQ(mesh.textureCoords[32].u - mesh.textureCoords[0].u, 4.0f);
}

TEST(AmigaBall, CompressedFormReadsBackEqualToTheText) {
    const xfile::File made = meshes::MakeAmigaBall();
    const std::string text = xfile::WriteXFileText(made);
    const std::vector<std::uint8_t> packed = xfile::WriteXFileCompressed(made);
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 16), "xof 0303tzip0032");
    EXPECT_LT(packed.size(), text.size() / 2);
    EXPECT_EQ(ReadBack(packed.data(), packed.size()), ReadBack(text.data(), text.size()));
}

DecodedImage Decode(const art::Bytes& bytes) {
    DecodedImage image;
    std::string error;
    EXPECT_TRUE(DecodeImage(bytes.data(), bytes.size(), image, error)) << error;
    return image;
}

TEST(VectorBall, IsARoundBallWithClearCorners) {
    const DecodedImage image = Decode(art::EncodePng(meshes::PaintVectorBall(), true));
    ASSERT_EQ(image.width, 64u);
    ASSERT_EQ(image.height, 64u);
    ASSERT_EQ(image.layout, ImageLayout::ARGB32);
    auto alpha = [&](std::uint32_t x, std::uint32_t y) { return image.levels[0][(y * 64 + x) * 4 + 3]; };
    // Corners and the just-outside of the disc are clear; the disc is solid to its edge, so
    // the alpha test at 127 keeps a round ball about 62 pixels across.
    for (auto [x, y] : {std::pair{0u, 0u}, {63u, 0u}, {0u, 63u}, {63u, 63u}, {9u, 9u}}) {
        EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{32u, 32u}, {2u, 32u}, {61u, 32u}, {32u, 2u}, {32u, 61u}}) {
        EXPECT_GE(alpha(x, y), 127) << x << "," << y;
    }
}

// The step across the wrap (last column against the first, last row against the first) is
// no larger than the largest step between neighbours inside: a seamless picture has no edge
// of its own where it repeats.
void ExpectSeamless(const DecodedImage& image) {
    const std::uint32_t w = image.width, h = image.height;
    auto at = [&](std::uint32_t x, std::uint32_t y, int c) {
        return static_cast<float>(image.levels[0][(y * w + x) * 4 + static_cast<std::uint32_t>(c)]);
    };
    auto columnStep = [&](std::uint32_t x0, std::uint32_t x1) {
        float sum = 0;
        for (std::uint32_t y = 0; y < h; ++y)
            for (int c = 0; c < 3; ++c) sum += std::fabs(at(x0, y, c) - at(x1, y, c));
        return sum / static_cast<float>(h);
    };
    auto rowStep = [&](std::uint32_t y0, std::uint32_t y1) {
        float sum = 0;
        for (std::uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) sum += std::fabs(at(x, y0, c) - at(x, y1, c));
        return sum / static_cast<float>(w);
    };
    float columns = 0, rows = 0;
    for (std::uint32_t i = 1; i < w; ++i) columns = std::max(columns, columnStep(i - 1, i));
    for (std::uint32_t i = 1; i < h; ++i) rows = std::max(rows, rowStep(i - 1, i));
    EXPECT_LE(columnStep(w - 1, 0), columns + 1.0f);
    EXPECT_LE(rowStep(h - 1, 0), rows + 1.0f);
}

TEST(TunnelPictures, AreSeamlessSquareJpegs) {
    for (const art::Image& picture :
         {meshes::PaintTunnelTexture(), meshes::PaintTextureTunnelPicture(), meshes::PaintTunnelLines()}) {
        const DecodedImage image = Decode(art::EncodeJpeg(picture, 90));
        ASSERT_EQ(image.width, 256u);
        ASSERT_EQ(image.height, 256u);
        ASSERT_EQ(image.fileKind, ImageFileKind::JPG);
    }
    ExpectSeamless(Decode(art::EncodeJpeg(meshes::PaintTunnelTexture(), 90)));
}

}  // namespace
