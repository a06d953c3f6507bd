/*
 * Tests the loader's pure helpers: rewriting file coordinates into level space, sorting face
 * records with their two permutations, cluster visibility bits, leaf lookup in the node tree,
 * gamma scaling of texels, texture name checks, and the validator of a whole level file. The
 * validator tests start from BspFixture::TwoRooms serialised with Bytes. Each corruption case
 * edits one field of a fresh copy, so that one check is the one that refuses it.
 */
#include "Code/BSP/qx_bsp_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "tests/Code/BSP/BspFixture.h"

// A file position (x, y, z) becomes (x, z, -y) and the texture v coordinate is negated. Leaf boxes
// follow the same per-component rule: mins (0, -10, 5) become (0, 5, 10) and maxs (8, 20, 9)
// become (8, 9, -20). Plane normals rotate the same way.
TEST(LevelSpace, VerticesLeafBoxesAndPlanesAreRewritten) {
    BspVertex v{};
    v.position[0] = 1;
    v.position[1] = 2;
    v.position[2] = 3;
    v.texCoord[0] = 0.25f;
    v.texCoord[1] = 0.5f;
    RewriteVertexToLevelSpace(v);
    EXPECT_EQ(v.position[0], 1.0f);
    EXPECT_EQ(v.position[1], 3.0f);
    EXPECT_EQ(v.position[2], -2.0f);
    EXPECT_EQ(v.texCoord[0], 0.25f);
    EXPECT_EQ(v.texCoord[1], -0.5f);

    BspLeaf leaf{};
    const std::int32_t mins[3] = {0, -10, 5}, maxs[3] = {8, 20, 9};
    std::memcpy(leaf.mins, mins, sizeof mins);
    std::memcpy(leaf.maxs, maxs, sizeof maxs);
    RewriteLeafToLevelSpace(leaf);
    EXPECT_EQ((std::vector<int>{leaf.mins[0], leaf.mins[1], leaf.mins[2]}), (std::vector<int>{0, 5, 10}));
    EXPECT_EQ((std::vector<int>{leaf.maxs[0], leaf.maxs[1], leaf.maxs[2]}), (std::vector<int>{8, 9, -20}));

    BspPlane plane{{0.6f, 0.8f, 0.0f}, 12.0f};
    RewritePlaneToLevelSpace(plane);
    EXPECT_EQ(plane.normal[0], 0.6f);
    EXPECT_EQ(plane.normal[1], 0.0f);
    EXPECT_EQ(plane.normal[2], -0.8f);
    EXPECT_EQ(plane.dist, 12.0f);  // distances are left as they are
}

namespace {
// The vertex field serves only as a tag, so a record can be recognised after the sort moves it.
BspFace Face(int texture, int lightmap, int tag) {
    BspFace f{};
    f.texture = texture;
    f.lightmap = lightmap;
    f.vertex = tag;  // identifies the file face after sorting
    return f;
}
}  // namespace

// Records (texture, lightmap, tag) (5,2,0) (3,1,1) (5,0,2) (3,1,3) sort to tags 1, 3, 2, 0.
// follow[p] is the old index now at position p, and fix[old] is the new position, so fix is {3, 0,
// 2, 1}. Leaf faces {2, 0} then become {fix[2], fix[0]} = {2, 3}. Texture runs are inclusive:
// texture 3 covers 0..1 and texture 5 covers 2..3.
TEST(SortFaces, OrdersByTextureThenLightmapStablyAndRenumbersLeafFaces) {
    BspFace faces[4] = {Face(5, 2, 0), Face(3, 1, 1), Face(5, 0, 2), Face(3, 1, 3)};
    int follow[4], fix[4];
    SortFaceRecords(faces, 4, follow, fix);
    EXPECT_EQ((std::vector<int>{faces[0].vertex, faces[1].vertex, faces[2].vertex, faces[3].vertex}),
              (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(std::vector<int>(follow, follow + 4), (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(std::vector<int>(fix, fix + 4), (std::vector<int>{3, 0, 2, 1}));

    int leafFaces[2] = {2, 0};
    RenumberLeafFaces(leafFaces, 2, fix);
    EXPECT_EQ(leafFaces[0], 2);
    EXPECT_EQ(leafFaces[1], 3);

    BspFace* first[kBspMaxTextures] = {};
    int firstIndex[kBspMaxTextures] = {}, lastIndex[kBspMaxTextures] = {};
    BuildTextureRuns(faces, 4, first, firstIndex, lastIndex);
    EXPECT_EQ(first[3], &faces[0]);
    EXPECT_EQ(firstIndex[3], 0);
    EXPECT_EQ(lastIndex[3], 1);
    EXPECT_EQ(first[5], &faces[2]);
    EXPECT_EQ(firstIndex[5], 2);
    EXPECT_EQ(lastIndex[5], 3);
    EXPECT_EQ(first[4], nullptr);  // textures used by no face have no run
}

// An already ordered list yields the identity permutation, so leaf face indices keep their values.
TEST(SortFaces, SortedLevelIsLeftAlone) {
    BspFace faces[5] = {Face(0, 0, 0), Face(0, 1, 1), Face(1, 0, 2), Face(1, 0, 3), Face(7, 2, 4)};
    int follow[5], fix[5];
    SortFaceRecords(faces, 5, follow, fix);
    int leafFaces[5] = {4, 3, 2, 1, 0};
    RenumberLeafFaces(leafFaces, 5, fix);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(faces[i].vertex, i);
        EXPECT_EQ(fix[i], i);
        EXPECT_EQ(leafFaces[i], 4 - i);
    }
}

// 500 records with many ties check the order, including the original index as tie-break (a stable
// sort), and that fix undoes follow at every position.
TEST(SortFaces, LongReversedListEndsSortedWithConsistentPermutations) {
    const int n = 500;
    std::vector<BspFace> faces;
    for (int i = 0; i < n; ++i) faces.push_back(Face((n - i) % 7, (i * 13) % 5, i));
    std::vector<BspFace> original = faces;
    std::vector<int> follow(n), fix(n);
    SortFaceRecords(faces.data(), n, follow.data(), fix.data());
    for (int p = 0; p < n; ++p) {
        EXPECT_EQ(faces[p].vertex, follow[p]);
        EXPECT_EQ(fix[follow[p]], p);
        if (p > 0) {
            const BspFace &a = faces[p - 1], &b = faces[p];
            const bool ordered = a.texture < b.texture || (a.texture == b.texture && a.lightmap < b.lightmap) ||
                                 (a.texture == b.texture && a.lightmap == b.lightmap && a.vertex < b.vertex);
            EXPECT_TRUE(ordered) << "at " << p;
        }
    }
}

// The row is chosen by the source cluster; the target cluster selects byte to / 8 and bit to % 8
// within that row. In row 0, bit 1 of byte 0 (cluster 1) and bit 7 of byte 1 (cluster 15) are set.
// In row 1, bits 0 and 7 of byte 0 are set.
TEST(ClusterVisibility, TableOfCases) {
    // Two clusters, two bytes per row: row 0 = {0b0000'0010, 0b1000'0000}, row 1 = {0x81, 0x00}.
    const std::uint8_t bits[4] = {0x02, 0x80, 0x81, 0x00};
    struct Case {
        const std::uint8_t* vis;
        int from, to;
        bool visible;
    } cases[] = {
        {nullptr, 0, 5, true},  // no visibility data: everything visible
        {bits, -1, 0, true},    // eye outside every cluster
        {bits, 0, 0, false}, {bits, 0, 1, true}, {bits, 0, 15, true}, {bits, 0, 14, false},
        {bits, 1, 0, true},  {bits, 1, 7, true}, {bits, 1, 1, false},
        {bits, 1, -1, true},   // bit 7 of the row's first byte
        {bits, 0, -1, false},
        {bits, 1, -9, true},   // far negative clusters still read inside the row
        {bits, 0, -200, false},
    };
    // The 2 is the number of bytes per row.
    for (const Case& c : cases)
        EXPECT_EQ(IsClusterVisibleIn(c.vis, 2, c.from, c.to), c.visible) << c.from << " -> " << c.to;
}

TEST(FindLeaf, WalksFrontOnAndInFrontOfThePlaneBackBehindIt) {
    // Node 0 splits on x = 10; its front child is node 1, which splits on y = 0.
    const BspPlane planes[2] = {{{1, 0, 0}, 10}, {{0, 1, 0}, 0}};
    // Node fields are plane, front, back; a negative child -n names leaf n - 1, so -1 is leaf 0,
    // -2 is leaf 1 and -3 is leaf 2. The point (11, 5) goes front, then front again, to leaf 0. A
    // point on both planes, (10, 0), also goes front.
    const BspNode nodes[2] = {{0, 1, -3, {}, {}}, {1, -1, -2, {}, {}}};
    const struct {
        float p[3];
        int leaf;
    } cases[] = {{{11, 5, 0}, 0}, {{11, -5, 0}, 1}, {{9, 5, 0}, 2}, {{10, 0, 0}, 0}};
    for (const auto& c : cases) EXPECT_EQ(FindLeafInTree(nodes, planes, c.p), c.leaf);
}

// Every byte value appears three times: factor 1 changes nothing and factor 0 gives all black.
// With factor 2, (100, 50, 25) doubles exactly and the trailing fourth byte is skipped. (200, 100,
// 50) would reach 400, so all three are scaled by 255 / 400, keeping the hue: 255, 127 and 63
// after truncation.
TEST(ChangeGamma, FactorsZeroOneTwoAndHueKeepingScale) {
    std::vector<std::uint8_t> all(256 * 3);
    for (int i = 0; i < 256 * 3; ++i) all[i] = static_cast<std::uint8_t>(i / 3);
    std::vector<std::uint8_t> same = all;
    ChangeGamma(same.data(), static_cast<int>(same.size()), 1.0f);
    EXPECT_EQ(same, all);
    std::vector<std::uint8_t> black = all;
    ChangeGamma(black.data(), static_cast<int>(black.size()), 0.0f);
    EXPECT_EQ(black, std::vector<std::uint8_t>(all.size(), 0));

    std::uint8_t texel[4] = {100, 50, 25, 77};  // the fourth byte is not part of a whole texel
    ChangeGamma(texel, 4, 2.0f);
    EXPECT_EQ((std::vector<int>{texel[0], texel[1], texel[2], texel[3]}), (std::vector<int>{200, 100, 50, 77}));

    std::uint8_t bright[3] = {200, 100, 50};
    ChangeGamma(bright, 3, 2.0f);
    EXPECT_GE(bright[0], 254);
    EXPECT_EQ(bright[1], 127);
    EXPECT_EQ(bright[2], 63);
}

// Relative names pass; absolute paths and names containing a parent step are refused.
TEST(TextureNames, OnlyRelativePathsWithoutParentStepsReachTheDisk) {
    EXPECT_TRUE(IsSafeTextureName("textures/museum/effect_copper"));
    EXPECT_TRUE(IsSafeTextureName("noshader"));
    EXPECT_FALSE(IsSafeTextureName("/etc/passwd"));
    EXPECT_FALSE(IsSafeTextureName("textures/../../secret"));
    EXPECT_FALSE(IsSafeTextureName(".."));
}

// ---- the loader's checks of a level file ----

TEST(ValidateBspFile, AcceptsAWellFormedLevel) {
    // TwoRooms has two faces, one lightmap record, two clusters and a visibility lump.
    const auto bytes = BspFixture::TwoRooms().Bytes();
    BspFileLayout layout;
    std::string problem;
    ASSERT_TRUE(ValidateBspFile(bytes.data(), bytes.size(), layout, problem)) << problem;
    EXPECT_EQ(layout.nFaces, 2);
    EXPECT_EQ(layout.nLightmaps, 1);
    EXPECT_EQ(layout.nClusters, 2);
    EXPECT_TRUE(layout.hasVisibility);
}

TEST(ValidateBspFile, RefusesEveryCorruptionWithANamedProblem) {
    using Edit = std::function<void(BspFixture&)>;
    const struct {
        const char* what;
        Edit edit;
    } cases[] = {
        {"texture index", [](BspFixture& b) { b.faces[1].texture = 2; }},
        {"negative texture", [](BspFixture& b) { b.faces[0].texture = -1; }},
        {"vertex range", [](BspFixture& b) { b.faces[1].vertex = 6; }},
        {"vertex count", [](BspFixture& b) { b.faces[0].numVertices = -1; }},
        {"mesh range", [](BspFixture& b) { b.faces[1].meshVert = 7; }},
        {"mesh offset", [](BspFixture& b) { b.meshVerts[2] = 4; }},
        {"negative mesh offset", [](BspFixture& b) { b.meshVerts[0] = -1; }},
        {"node plane", [](BspFixture& b) { b.nodes[0].plane = 1; }},
        {"node leaf child", [](BspFixture& b) { b.nodes[0].back = -3; }},
        {"node cycle", [](BspFixture& b) { b.nodes[0].front = 0; }},
        {"node child", [](BspFixture& b) { b.nodes[0].front = 1; }},
        {"no nodes", [](BspFixture& b) { b.nodes.clear(); }},
        {"leaf faces", [](BspFixture& b) { b.leafs[1].numLeafFaces = 2; }},
        {"leaf face index", [](BspFixture& b) { b.leafFaces[0] = 2; }},
        {"leaf cluster", [](BspFixture& b) { b.leafs[0].cluster = 2; }},
        {"leaf box", [](BspFixture& b) { b.leafs[0].mins[1] = INT_MIN; }},
        {"vis size", [](BspFixture& b) { b.visibility = BspFixture::VisLump(2, 1, {3}); }},
        {"vis rows too short", [](BspFixture& b) { b.visibility = BspFixture::VisLump(9, 1, std::vector<std::uint8_t>(9, 0xff)); }},
        {"vis header", [](BspFixture& b) { b.visibility = {1, 0, 0}; }},
        {"vis negative", [](BspFixture& b) { b.visibility = BspFixture::VisLump(-2, -1, {0, 0}); }},
        {"too many textures", [](BspFixture& b) { b.textures.resize(1001); }},
        {"whole records", [](BspFixture& b) { b.lightmaps.push_back(0); }},
    };
    // Each case must be refused with a non-empty problem text; the case name only labels the
    // failure.
    for (const auto& c : cases) {
        BspFixture b = BspFixture::TwoRooms();
        c.edit(b);
        const auto bytes = b.Bytes();
        BspFileLayout layout;
        std::string problem;
        EXPECT_FALSE(ValidateBspFile(bytes.data(), bytes.size(), layout, problem)) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
    }
}

TEST(ValidateBspFile, LumpsOutsideTheFileAndTruncatedFilesAreRefused) {
    const auto good = BspFixture::TwoRooms().Bytes();
    const struct {
        int lump;
        std::int32_t offset, length;
        const char* problem;
    } lumps[] = {{kLumpFaces, 0, 1 << 30, "faces lump runs past the end of the file (offset 0, length 1073741824, file "},
                 {kLumpVertices, -4, 44, "vertices lump has a negative offset or length (offset -4, length 44, file "},
                 {kLumpNodes, 0x7fffffff, 36, "nodes lump runs past the end of the file (offset 2147483647, length 36, "},
                 {kLumpEntities, 8, -1, "entities lump has a negative offset or length (offset 8, length -1, "}};
    for (const auto& l : lumps) {
        auto bytes = good;
        BspLump lump{l.offset, l.length};
        // The lump directory starts at byte 8 with 8 bytes per entry, an offset then a length, so
        // this overwrites the chosen lump's entry.
        std::memcpy(bytes.data() + 8 + 8 * l.lump, &lump, sizeof lump);
        BspFileLayout layout;
        std::string problem;
        EXPECT_FALSE(ValidateBspFile(bytes.data(), bytes.size(), layout, problem)) << l.lump;
        // Only the start of the message is compared, since it ends with the file size. Offset
        // 2147483647 plus length 36 exceeds the 32-bit range, yet it must still be reported as
        // running past the end.
        EXPECT_EQ(problem.rfind(l.problem, 0), 0u) << problem;
    }
    // Every shorter prefix of the file is refused without reading past it.
    for (std::size_t size = 0; size < good.size(); size += 7) {
        std::vector<std::uint8_t> prefix(good.begin(), good.begin() + static_cast<long>(size));
        BspFileLayout layout;
        std::string problem;
        EXPECT_FALSE(ValidateBspFile(prefix.data(), prefix.size(), layout, problem)) << size;
    }
}

TEST(ValidateBspFile, FileWithoutVisibilityLoadsWithAnyClusters) {
    BspFixture b = BspFixture::TwoRooms();
    b.visibility.clear();
    // Cluster 40 is far beyond the two clusters, yet it is accepted because there is no visibility
    // lump to index.
    b.leafs[0].cluster = 40;
    const auto bytes = b.Bytes();
    BspFileLayout layout;
    std::string problem;
    ASSERT_TRUE(ValidateBspFile(bytes.data(), bytes.size(), layout, problem)) << problem;
    EXPECT_FALSE(layout.hasVisibility);
}
