/*
 * Compiles level descriptions into BSP bytes, reads them back with ReadBsp, and checks the result:
 * the layout, cluster visibility, floor lighting, byte-for-byte determinism and the rejection of
 * damaged files. Compile runs the compiler and the reader in turn, so each test sees both the raw
 * bytes and the parsed file. TwoRooms loads a level from the test data under the source directory,
 * while HiddenRoom builds one in code. ClusterAt, FloorTexel and Brightness only query a file that
 * has already been read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "Content/Level/BspFile.h"
#include "Content/Level/Compiler.h"
#include "Content/Level/LevelText.h"

using namespace level;

namespace {

// An unset HAVRENNA_SOURCE_DIR falls back to the current directory, so the data path then resolves
// only when the tests run from the source root.
std::string SourceDir() {
    const char* dir = std::getenv("HAVRENNA_SOURCE_DIR");
    return dir ? dir : ".";
}

struct Compiled {
    std::vector<std::uint8_t> bytes;
    BspFile bsp;
    CompileReport report;
};

// Both steps use EXPECT rather than ASSERT, so a failure is recorded and the partly filled result
// is still returned to the caller.
Compiled Compile(const LevelDescription& d) {
    Compiled c;
    std::string error;
    EXPECT_TRUE(CompileLevel(d, c.bytes, c.report, error)) << error;
    EXPECT_TRUE(ReadBsp(c.bytes.data(), c.bytes.size(), c.bsp, error)) << error;
    return c;
}

LevelDescription TwoRooms() {
    LevelDescription d;
    std::string error;
    // The level text is read from the source tree, not built in code, so the tests depend on that
    // data file being present.
    EXPECT_TRUE(LoadLevelText(SourceDir() + "/tests/Content/Level/data/two_rooms.txt", d, error)) << error;
    return d;
}

// Three rooms in a row; a partition in the middle one hides the first from the last.
LevelDescription HiddenRoom() {
    // Interior space is x 0..1088, y 0..256, z 0..128, with the floor, ceiling and four outer
    // walls around it. Room A is x 0..256, B is 288..800 and C is 832..1088.
    LevelDescription d;
    const std::string wall = "textures/test/wall";
    d.AddBox({-32, -32, -32}, {1120, 288, 0}, "textures/test/floor");
    d.AddBox({-32, -32, 128}, {1120, 288, 160}, "textures/test/ceiling");
    d.AddBox({-32, -32, 0}, {0, 288, 128}, wall);
    d.AddBox({1088, -32, 0}, {1120, 288, 128}, wall);
    d.AddBox({0, -32, 0}, {1088, 0, 128}, wall);
    d.AddBox({0, 256, 0}, {1088, 288, 128}, wall);
    // Wall A|B with a door at y 32..96, wall B|C with a door at y 160..224.
    d.AddBox({256, 0, 0}, {288, 32, 128}, wall);
    // The two pieces of the A|B wall leave y 32..96 open. The B|C pieces below leave y 160..224
    // open.
    d.AddBox({256, 96, 0}, {288, 256, 128}, wall);
    d.AddBox({800, 0, 0}, {832, 160, 128}, wall);
    d.AddBox({800, 224, 0}, {832, 256, 128}, wall);
    // The partition across B, open only at its north end.
    d.AddBox({528, 0, 0}, {560, 200, 128}, wall);
    d.AddLight({128, 128, 100}, {1, 1, 1}, 1, 400);
    d.AddLight({944, 128, 100}, {1, 1, 1}, 1, 400);
    return d;
}

// FindLeaf gives a leaf index. A leaf inside solid has cluster -1, as the dividing-wall check
// below relies on.
int ClusterAt(const BspFile& bsp, double x, double y, double z) {
    const double p[3] = {x, y, z};
    return bsp.leaves[static_cast<size_t>(bsp.FindLeaf(p))].cluster;
}

// The lightmap texel that lights floor point (x, y, 0), found through the floor face that
// holds it and the affine map from position to lightmap coordinate of its vertices.
const std::uint8_t* FloorTexel(const BspFile& bsp, double x, double y) {
    // Only upward polygon faces (normal z at least 0.99) lying at z 0 are considered. The first
    // one whose vertex bounding box holds (x, y) wins.
    for (const BspFaceRecord& f : bsp.faces) {
        if (f.type != kFacePolygon || f.normal[2] < 0.99f || f.vertexCount < 3) continue;
        const BspVertexRecord* v = &bsp.vertices[static_cast<size_t>(f.firstVertex)];
        if (std::fabs(v[0].position[2]) > 0.01f) continue;
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (int i = 0; i < f.vertexCount; ++i)
            for (int a = 0; a < 2; ++a) lo[a] = std::min(lo[a], v[i].position[a]), hi[a] = std::max(hi[a], v[i].position[a]);
        if (x < lo[0] || x > hi[0] || y < lo[1] || y > hi[1]) continue;
        // Floor lightmaps are axis-aligned: s follows x, t follows y.
        int ix = 0, iy = 0;
        // ix ends at the last vertex whose x differs from vertex 0, and iy at the last whose y
        // differs. That gives one edge along each axis for the slopes.
        for (int i = 1; i < f.vertexCount; ++i) {
            if (v[i].position[0] != v[0].position[0]) ix = i;
            if (v[i].position[1] != v[0].position[1]) iy = i;
        }
        // This is the change in s per world unit. For example, with x 0→256 mapping s 0.1→0.3, ds
        // is 0.2/256, so x 128 gives s 0.2, and that is scaled by kLightmapSize into a texel
        // index.
        const double ds = (v[ix].lightmapCoord[0] - v[0].lightmapCoord[0]) / (v[ix].position[0] - v[0].position[0]);
        const double dt = (v[iy].lightmapCoord[1] - v[0].lightmapCoord[1]) / (v[iy].position[1] - v[0].position[1]);
        const double s = v[0].lightmapCoord[0] + (x - v[0].position[0]) * ds;
        const double t = v[0].lightmapCoord[1] + (y - v[0].position[1]) * dt;
        return bsp.LightmapTexel(f.lightmap, static_cast<int>(s * kLightmapSize), static_cast<int>(t * kLightmapSize));
    }
    return nullptr;
}

// Sums red, green and blue into 0..765. A missing texel yields -1, which fails every positive
// comparison.
int Brightness(const std::uint8_t* texel) { return texel ? texel[0] + texel[1] + texel[2] : -1; }

}  // namespace

// Planes must come in pairs, each odd plane the exact negation of the even one before it. There
// must be one world model holding every face, the worldspawn and player-start entities, and at
// least one lightmap.
TEST(Compiler, TwoRoomsMakeAWholeFile) {
    const Compiled c = Compile(TwoRooms());
    const BspFile& bsp = c.bsp;
    ASSERT_GE(bsp.planes.size(), 2u);
    // i + 1 < size keeps an odd trailing plane from being read past the end.
    for (size_t i = 0; i + 1 < bsp.planes.size(); i += 2) {
        for (int a = 0; a < 3; ++a) EXPECT_EQ(bsp.planes[i + 1].normal[a], -bsp.planes[i].normal[a]) << i;
        EXPECT_EQ(bsp.planes[i + 1].dist, -bsp.planes[i].dist) << i;
    }
    ASSERT_EQ(bsp.models.size(), 1u);
    EXPECT_EQ(bsp.models[0].faceCount, static_cast<std::int32_t>(bsp.faces.size()));
    EXPECT_NE(bsp.entities.find("\"classname\" \"worldspawn\""), std::string::npos);
    EXPECT_NE(bsp.entities.find("info_player_start"), std::string::npos);
    EXPECT_GE(bsp.lightmapCount(), 1);
    for (const BspFaceRecord& f : bsp.faces) {
        EXPECT_EQ(f.type, kFacePolygon);
        // A fan over an n-gon has n - 2 triangles of 3 indices, so a quad needs 6.
        EXPECT_EQ(f.meshVertexCount, 3 * (f.vertexCount - 2)) << "a fan over the polygon";
    }
    // Each room's points lie in a cluster; they see each other through the doorway; the
    // inside of the dividing wall is solid.
    const int first = ClusterAt(bsp, 128, 128, 64), second = ClusterAt(bsp, 416, 128, 64);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_TRUE(bsp.ClusterVisible(first, first));
    EXPECT_TRUE(bsp.ClusterVisible(first, second));
    EXPECT_TRUE(bsp.ClusterVisible(second, first));
    EXPECT_EQ(ClusterAt(bsp, 272, 40, 64), -1);
    // Every face is listed by at least one leaf.
    std::vector<bool> listed(bsp.faces.size());
    // leafFaces holds face indices. Any face that no leaf lists stays false and fails.
    for (std::int32_t f : bsp.leafFaces) listed[static_cast<size_t>(f)] = true;
    for (size_t f = 0; f < listed.size(); ++f) EXPECT_TRUE(listed[f]) << f;
}

TEST(Compiler, LightFallsOffWithDistanceAndShadows) {
    const Compiled c = Compile(TwoRooms());
    const int underLight = Brightness(FloorTexel(c.bsp, 128, 128));
    const int farAway = Brightness(FloorTexel(c.bsp, 236, 236));
    // Same distance from the light at (128, 128, 100): one behind the pillar, one in the open.
    const int shadowed = Brightness(FloorTexel(c.bsp, 40, 40));
    const int open = Brightness(FloorTexel(c.bsp, 216, 40));
    ASSERT_GT(underLight, 0);
    // The margins of 60 are on the 0..765 brightness scale, so they demand a clear difference
    // rather than rounding noise.
    EXPECT_GT(underLight, farAway + 60);
    EXPECT_LT(shadowed + 60, open);
    EXPECT_GT(shadowed, 0) << "the ambient light keeps shadows from going black";
}

// Leaves are sorted into rooms by the x centre of their bounds: below 256 is A, above 832 is C,
// and the rest is B. Solid leaves are skipped. The check runs in both directions, since each is
// its own query.
TEST(Compiler, PartitionHidesTheLastRoomFromTheFirst) {
    const Compiled c = Compile(HiddenRoom());
    const BspFile& bsp = c.bsp;
    // Every cluster of the first room against every cluster of the last.
    std::vector<int> first, middle, last;
    for (const BspLeafRecord& leaf : bsp.leaves) {
        if (leaf.cluster < 0) continue;
        const double cx = (leaf.mins[0] + leaf.maxs[0]) / 2.0;
        (cx < 256 ? first : cx > 832 ? last : middle).push_back(leaf.cluster);
    }
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(last.empty());
    for (int a : first)
        for (int b : last) {
            EXPECT_FALSE(bsp.ClusterVisible(a, b)) << a << " -> " << b;
            EXPECT_FALSE(bsp.ClusterVisible(b, a)) << b << " -> " << a;
        }
    // A at (128, 64) and B at (400, 64) share the A|B door at y 32..96. Point (700, 230) lies
    // north of the partition's end and faces C's door at y 160..224.
    const int a = ClusterAt(bsp, 128, 64, 64), b = ClusterAt(bsp, 400, 64, 64), cl = ClusterAt(bsp, 944, 192, 64);
    EXPECT_TRUE(bsp.ClusterVisible(a, b));
    EXPECT_TRUE(bsp.ClusterVisible(b, a));
    EXPECT_TRUE(bsp.ClusterVisible(ClusterAt(bsp, 700, 230, 64), cl));
}

// Visibility must be conservative: whenever LineOfSight finds a clear segment between two
// clustered points, their clusters must be marked visible. The reverse is not required.
TEST(Compiler, VisibilityIsConservativeForRandomLinesOfSight) {
    for (const LevelDescription& d : {TwoRooms(), HiddenRoom()}) {
        const Compiled c = Compile(d);
        // The fixed seed makes the sample the same on every run.
        std::mt19937 rng(99);
        std::uniform_real_distribution<double> x(1, 1087), y(1, 255), z(1, 127);
        int tested = 0;
        for (int i = 0; i < 30000; ++i) {
            const double a[3] = {x(rng), y(rng), z(rng)}, b[3] = {x(rng), y(rng), z(rng)};
            const int ca = c.bsp.leaves[static_cast<size_t>(c.bsp.FindLeaf(a))].cluster;
            const int cb = c.bsp.leaves[static_cast<size_t>(c.bsp.FindLeaf(b))].cluster;
            // A point whose leaf has no cluster is skipped along with blocked pairs, so only clear
            // pairs between clustered points are checked.
            if (ca < 0 || cb < 0 || !c.bsp.LineOfSight(a, b)) continue;
            ++tested;
            ASSERT_TRUE(c.bsp.ClusterVisible(ca, cb)) << ca << " -> " << cb;
        }
        // This guards against a sample that happens to skip nearly every pair and so tests
        // nothing.
        EXPECT_GT(tested, 1000);
    }
}

// Two compiles of the same description must produce identical bytes, including the lightmaps and
// visibility data.
TEST(Compiler, SameDescriptionSameBytes) {
    const Compiled a = Compile(HiddenRoom()), b = Compile(HiddenRoom());
    EXPECT_TRUE(a.bytes == b.bytes);
}

// Compiles the level once plain and once with extra content. The hint box must add clusters but no
// face with the hint texture. The mesh must become one unlit three-vertex mesh face. The panel's
// max-Y side must be fully bright.
TEST(Compiler, MeshesHintsAndGlowingSurfaces) {
    LevelDescription d = HiddenRoom();
    const Compiled plain = Compile(d);
    // A hint box across the first room adds clusters but no face.
    d.AddBox({0, 0, 0}, {128, 256, 128}, "textures/common/hint", {}, BrushKind::Hint);
    // A glowing panel, and a mesh (a triangle) standing in the first room.
    const int panel = d.AddBox({100, 0, 40}, {164, 4, 104}, "textures/test/wall", {}, BrushKind::Detail);
    // The panel spans y 0..4, so its max-Y side sits at y 4, facing into room A.
    d.SetBoxSide(panel, kBoxMaxY, "textures/test/screen");
    d.SetFullBright("textures/test/screen");
    DetailMesh mesh;
    mesh.texture = "models/test/statue";
    mesh.vertices = {{{60, 200, 0}, 0, 0}, {{90, 200, 0}, 1, 0}, {{75, 200, 50}, 0.5, 1}};
    mesh.indices = {0, 1, 2};
    d.meshes.push_back(mesh);
    const Compiled c = Compile(d);
    EXPECT_GT(c.bsp.clusterCount, plain.bsp.clusterCount);
    int meshes = 0, screens = 0;
    for (const BspFaceRecord& f : c.bsp.faces) {
        const std::string name = c.bsp.textures[static_cast<size_t>(f.texture)].name;
        EXPECT_NE(name, "textures/common/hint");
        if (f.type == kFaceMesh) {
            ++meshes;
            EXPECT_EQ(f.lightmap, kLightmapNone);
            EXPECT_EQ(f.vertexCount, 3);
            EXPECT_EQ(f.meshVertexCount, 3);
        }
        if (name == "textures/test/screen") {
            ++screens;
            // lightmapCorner is the face's own texel origin, so a full-bright face has 255 in each
            // channel there, summing to 765.
            const std::uint8_t* t = c.bsp.LightmapTexel(f.lightmap, f.lightmapCorner[0], f.lightmapCorner[1]);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(Brightness(t), 3 * 255);
            // Wall textures stand upright: v grows downwards.
            float topV = 0, bottomV = 0;
            for (int i = 0; i < f.vertexCount; ++i) {
                const BspVertexRecord& v = c.bsp.vertices[static_cast<size_t>(f.firstVertex + i)];
                (v.position[2] > 100 ? topV : bottomV) = v.texCoord[1];
            }
            EXPECT_LT(topV, bottomV);
        }
    }
    EXPECT_EQ(meshes, 1);
    EXPECT_EQ(screens, 1);
}

// Each damaged copy must be refused by ReadBsp. The first check confirms that the undamaged bytes
// still read.
TEST(Validator, RejectsDamagedFiles) {
    const Compiled c = Compile(TwoRooms());
    BspFile out;
    std::string error;
    ASSERT_TRUE(ReadBsp(c.bytes.data(), c.bytes.size(), out, error)) << error;
    // Truncated anywhere: the header, or the last lump.
    EXPECT_FALSE(ReadBsp(c.bytes.data(), 100, out, error));
    EXPECT_FALSE(ReadBsp(c.bytes.data(), c.bytes.size() - 1, out, error));
    // Writes one int32 at recordOffset bytes into lump `lump`. The lump's directory entry is found
    // at byte 8 + 8·lump, and its first four bytes hold the lump's offset.
    auto patched = [&](int lump, size_t recordOffset, std::int32_t value) {
        std::vector<std::uint8_t> b = c.bytes;
        std::int32_t offset;
        // memcpy reads the offset as a native int32 without relying on the buffer's alignment.
        std::memcpy(&offset, &b[static_cast<size_t>(8 + lump * 8)], 4);
        std::memcpy(&b[static_cast<size_t>(offset) + recordOffset], &value, 4);
        return b;
    };
    struct Case {
        const char* what;
        int lump;
        size_t offset;
        std::int32_t value;
    } cases[] = {
        {"leaf face beyond the faces", kLumpLeafFaces, 0, 1000000},
        {"node plane beyond the planes", kLumpNodes, 0, 1000000},
        {"node child beyond the leaves", kLumpNodes, 8, -1000000},
        {"face texture negative", kLumpFaces, 0, -2},
        {"face vertices past the end", kLumpFaces, 16, 1000000},
        {"leaf cluster past the clusters", kLumpLeaves, 0, 100000},
        {"node child loops to the root", kLumpNodes, 4, 0},
        {"leaf corner that cannot be negated", kLumpLeaves, 12, INT32_MIN},
        {"visibility rows shorter than the lump", kLumpVisibility, 4, 0},
    };
    // Each case prints its description when ReadBsp wrongly accepts it.
    for (const Case& k : cases) {
        const auto b = patched(k.lump, k.offset, k.value);
        EXPECT_FALSE(ReadBsp(b.data(), b.size(), out, error)) << k.what;
    }
    // A lump directory entry pointing past the end.
    std::vector<std::uint8_t> b = c.bytes;
    // An offset near the int32 maximum lies far past a file of this size, and adding any length to
    // it comes close to overflow.
    const std::int32_t huge = 0x7ffffff0;
    std::memcpy(&b[8 + kLumpVertices * 8], &huge, 4);
    EXPECT_FALSE(ReadBsp(b.data(), b.size(), out, error));
}
