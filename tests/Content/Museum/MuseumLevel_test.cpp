/*
 * Checks the museum level file in the data folder against the plan and content it is made from.
 * Each test takes the shared Museum() data, which loads the level once per test program, and
 * asserts that loading succeeded before using it. The tests cover the level's overall size and
 * that each exhibit effect appears on exactly one correctly shaped, glowing screen. They also
 * check that texture names and painted images match in both directions, that plaque alpha reveals
 * the writing from left to right, that visibility never hides a clear line of sight, and that
 * compiling the plan again gives identical bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "Content/Level/Compiler.h"
#include "Content/Museum/Exhibits.h"
#include "tests/Content/Museum/MuseumData.h"
#include "Content/Museum/Plaques.h"
#include "Content/Museum/TextureCatalogue.h"
#include "Content/Museum/TextureNames.h"

using namespace museum;
using museum::testing::Museum;

namespace {

// Keeps the file's order, so an index into the result is the texture number that faces refer to.
std::vector<std::string> TextureNames(const level::BspFile& bsp) {
    std::vector<std::string> names;
    for (const auto& t : bsp.textures) names.emplace_back(t.name);
    return names;
}

}  // namespace

TEST(MuseumLevel, GeneratedFilePassesTheValidatorAtTheIntendedScale) {
    const auto& m = Museum();
    ASSERT_TRUE(m.bspOk) << m.bspError;
    int polygons = 0, meshes = 0;
    for (const auto& f : m.bsp.faces) {
        if (f.type == level::kFacePolygon) ++polygons;
        if (f.type == level::kFaceMesh) {
            ++meshes;
            // Mesh faces must carry no lightmap.
            EXPECT_EQ(f.lightmap, level::kLightmapNone);
        }
    }
    // A museum of the size the show was designed around, not a test box.
    EXPECT_GT(polygons, 1000);
    EXPECT_GE(meshes, 60);
    EXPECT_GT(m.bsp.vertices.size(), 15000u);
    EXPECT_GE(m.bsp.lightmapCount(), 4);
    EXPECT_LE(m.bsp.lightmapCount(), 10);
    EXPECT_GE(m.bsp.clusterCount, 200);
    // The texture count must match exactly.
    EXPECT_EQ(m.bsp.textures.size(), 105u);
}

TEST(MuseumLevel, EveryEffectHasExactlyOneScreenWithItsShape) {
    const auto& m = Museum();
    ASSERT_TRUE(m.bspOk) << m.bspError;
    const auto names = TextureNames(m.bsp);
    for (const Exhibit& e : kExhibits) {
        int matches = 0, texture = -1;
        for (size_t t = 0; t < names.size(); ++t)
            if (names[t].find(e.effectName) != std::string::npos) {
                ++matches;
                texture = static_cast<int>(t);
            }
        ASSERT_EQ(matches, 1) << e.effectName;
        EXPECT_EQ(names[static_cast<size_t>(texture)], tex::Screen(e));
        // One polygon face shows it, full width of the texture, upright, 2:1 for the scroller.
        int faces = 0;
        for (const auto& f : m.bsp.faces) {
            if (f.texture != texture) continue;
            ++faces;
            ASSERT_EQ(f.type, level::kFacePolygon);
            // Bounds start beyond any expected value, so the first vertex replaces them.
            float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f}, uvLo[2] = {9, 9}, uvHi[2] = {-9, -9};
            float topV = 0, bottomV = 0;
            for (int v = 0; v < f.vertexCount; ++v) {
                const auto& vert = m.bsp.vertices[static_cast<size_t>(f.firstVertex + v)];
                for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], vert.position[a]), hi[a] = std::max(hi[a], vert.position[a]);
                for (int a = 0; a < 2; ++a) uvLo[a] = std::min(uvLo[a], vert.texCoord[a]), uvHi[a] = std::max(uvHi[a], vert.texCoord[a]);
            }
            for (int v = 0; v < f.vertexCount; ++v) {
                const auto& vert = m.bsp.vertices[static_cast<size_t>(f.firstVertex + v)];
                // v is taken from a vertex at the highest and at the lowest z, and the last such
                // vertex wins, so this relies on v being constant along the top and bottom edges.
                if (vert.position[2] == hi[2]) topV = vert.texCoord[1];
                if (vert.position[2] == lo[2]) bottomV = vert.texCoord[1];
            }
            // On an upright wall screen one horizontal span is the width and the other is about
            // zero, so the larger span is used; for example, spans of 256 in x, 0 in y and 128 in
            // z give a ratio of 2 for a wide exhibit.
            const float width = std::max(hi[0] - lo[0], hi[1] - lo[1]), height = hi[2] - lo[2];
            EXPECT_FLOAT_EQ(width / height, e.wide ? 2.0f : 1.0f) << e.effectName;
            EXPECT_NEAR(uvLo[0], 0, 1e-4) << e.effectName;
            EXPECT_NEAR(uvHi[0], 1, 1e-4) << e.effectName;
            EXPECT_NEAR(topV, 0, 1e-4) << e.effectName << ": the image's first row is at the top";
            EXPECT_NEAR(bottomV, 1, 1e-4) << e.effectName;
            // Screens glow: their lightmap is white.
            const std::uint8_t* texel = m.bsp.LightmapTexel(f.lightmap, f.lightmapCorner[0], f.lightmapCorner[1]);
            ASSERT_NE(texel, nullptr);
            EXPECT_EQ(texel[0], 255);
        }
        EXPECT_EQ(faces, 1) << e.effectName;
    }
}

TEST(MuseumLevel, EveryTextureHasAnImageExceptTheThreeWithout) {
    const auto& m = Museum();
    ASSERT_TRUE(m.bspOk) << m.bspError;
    // The painted images and the declared imageless names must cover every texture in the level,
    // and the checks below also run the other way.
    std::set<std::string> withImage, without(ImagelessTextures().begin(), ImagelessTextures().end());
    for (const auto& spec : MuseumTextures()) withImage.insert(spec.path);
    std::set<std::string> named;
    for (const auto& name : TextureNames(m.bsp)) {
        named.insert(name);
        EXPECT_TRUE(withImage.count(name) || without.count(name)) << name << " has no image";
    }
    for (const auto& name : without) EXPECT_TRUE(named.count(name)) << name << " missing from the level";
    // Every painted image is used by the level, the plaques and portraits included.
    for (const auto& name : withImage) EXPECT_TRUE(named.count(name)) << name << " is painted but unused";
    // Exactly 29 painted textures have a path containing /credz/.
    EXPECT_EQ(std::count_if(MuseumTextures().begin(), MuseumTextures().end(),
                            [](const TextureSpec& s) { return s.path.find("/credz/") != std::string::npos; }),
              29);
}

TEST(MuseumLevel, PlaqueAlphaOrdersTheRevealAlongTheWriting) {
    for (int plaque = 0; plaque < 3; ++plaque) {
        const auto& specs = MuseumTextures();
        const auto spec = std::find_if(specs.begin(), specs.end(),
                                       [&](const TextureSpec& s) { return s.path == tex::ButterflyText(plaque); });
        ASSERT_NE(spec, specs.end());
        ASSERT_EQ(spec->extension, ".tga");
        const auto tga = EncodeTexture(*spec, spec->paint());
        // The size is 18 header bytes plus 256 by 64 texels of 4 bytes each; in the TGA format,
        // byte 2 equal to 2 means uncompressed true colour and byte 16 gives 32 bits per pixel.
        ASSERT_EQ(tga.size(), 18u + 256u * 64u * 4u);
        ASSERT_EQ(tga[2], 2);
        ASSERT_EQ(tga[16], 32);
        // Mean column of the written texels in successive alpha bands: strictly rightwards.
        constexpr int kBands = 5;
        double sum[kBands] = {}, count[kBands] = {};
        int lowest = 255, highest = 0, written = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 256; ++x) {
                // Pixel data starts right after the 18-byte header, and TGA stores each 32-bit
                // texel as blue, green, red, alpha, so +3 picks the alpha byte.
                const int a = tga[18 + (static_cast<size_t>(y) * 256 + static_cast<size_t>(x)) * 4 + 3];
                lowest = std::min(lowest, a);
                highest = std::max(highest, a);
                // Alpha below 10 is the plate, which must sit at exactly 9; higher alpha counts as
                // writing.
                if (a < 10) {
                    EXPECT_EQ(a, 9);
                    continue;
                }
                ++written;
                // Splits alpha 10 to 255 into five bands of about 49 levels each: alpha 10 gives
                // band 0, alpha 60 gives 250/246 = 1, and alpha 255 gives 1225/246 = 4, so the min
                // only caps the top.
                const int band = std::min(kBands - 1, (a - 10) * kBands / 246);
                sum[band] += x;
                count[band] += 1;
            }
        EXPECT_EQ(lowest, 9) << "the plate appears first";
        EXPECT_EQ(highest, 255) << "the last stroke appears at the end";
        EXPECT_GT(written, 500) << "the line is written in";
        // Each band's mean column must lie right of the previous band's, so as the alpha threshold
        // rises the writing appears from left to right; an empty band stops the test through
        // ASSERT before any division by zero.
        for (int b = 1; b < kBands; ++b) {
            ASSERT_GT(count[b - 1], 0);
            ASSERT_GT(count[b], 0);
            EXPECT_LT(sum[b - 1] / count[b - 1], sum[b] / count[b]) << "plaque " << plaque << " band " << b;
        }
    }
}

TEST(MuseumLevel, VisibilityIsConservativeOnSampledLinesOfSight) {
    const auto& m = Museum();
    ASSERT_TRUE(m.bspOk) << m.bspError;
    // The fixed seed keeps the sampled points the same on every run.
    std::mt19937 rng(1234);
    // Sample points stay 4 units inside each side of the room's bounds.
    auto inRoom = [&](const RoomPlan& r) {
        std::uniform_real_distribution<double> x(r.min.x + 4, r.max.x - 4), y(r.min.y + 4, r.max.y - 4),
            z(r.min.z + 4, r.max.z - 4);
        return Vec3{x(rng), y(rng), z(rng)};
    };
    int tested = 0;
    for (int i = 0; i < 40000; ++i) {
        // Pairs in the same room or in neighbouring rooms, where sight lines exist.
        std::uniform_int_distribution<size_t> pick(0, m.plan.rooms.size() - 1);
        const size_t ra = pick(rng);
        // Pairs a room with itself, the next room or the one after, chosen by i % 3 and clamped to
        // the last room.
        const size_t rb = std::min(m.plan.rooms.size() - 1, ra + static_cast<size_t>(i % 3));
        const Vec3 a = inRoom(m.plan.rooms[ra]), b = inRoom(m.plan.rooms[rb]);
        const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
        // Only clear lines are tested, because visibility may still mark clusters as visible when
        // no clear line joins them.
        if (!m.bsp.LineOfSight(pa, pb)) continue;
        const int ca = m.bsp.leaves[static_cast<size_t>(m.bsp.FindLeaf(pa))].cluster;
        const int cb = m.bsp.leaves[static_cast<size_t>(m.bsp.FindLeaf(pb))].cluster;
        // Points that fall inside furniture land in a leaf with a negative cluster and are
        // skipped.
        if (ca < 0 || cb < 0) continue;  // inside furniture
        ++tested;
        ASSERT_TRUE(m.bsp.ClusterVisible(ca, cb)) << "clear line from cluster " << ca << " to " << cb;
        // Both directions are checked, because the visibility data is not assumed to be symmetric.
        ASSERT_TRUE(m.bsp.ClusterVisible(cb, ca));
    }
    // Ensures that enough of the 40000 samples were clear lines between real clusters for the test
    // to mean something.
    EXPECT_GT(tested, 5000);
}

TEST(MuseumLevel, SameBytesEveryBuild) {
    const auto& m = Museum();
    ASSERT_TRUE(m.bspOk) << m.bspError;
    std::vector<std::uint8_t> again;
    level::CompileReport report;
    std::string error;
    // Compiles a fresh plan and compares the result byte for byte with the file in the data
    // folder, so compilation must be deterministic and the data file must come from the current
    // plan.
    ASSERT_TRUE(level::CompileLevel(MakeMuseum().level, again, report, error)) << error;
    EXPECT_TRUE(again == m.bspBytes);
}
