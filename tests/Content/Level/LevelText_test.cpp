/*
 * Tests the level text parser in three ways. One document exercises every statement kind and
 * checks the resulting LevelDescription field by field. A table of malformed one-statement texts
 * must each fail with an exact message that begins with the offending line number. Loading a path
 * that cannot be opened must report that path.
 */
#include <gtest/gtest.h>

#include "Content/Level/LevelText.h"

using namespace level;

TEST(LevelText, ParsesEveryStatement) {
    const char* text = R"(# two statements of each kind
worldspawn "message" "Havrenna Museum"
ambient 0.1 0.2 0.3
luxel 8
texture textures/museum/floor_oak 512 128
entity info_player_start origin "0 0 64" angle 90
light 1 2 3  1 0.5 0.25  1.5 400
box 0 0 0  64 32 16  textures/museum/wall scale 2 offset 4 8 +z textures/museum/floor_oak
box 0 0 0  8 8 8  textures/museum/frame detail
box 0 0 0  64 64 64  textures/common/hint hint
fullbright textures/museum/effect_fire
brush detail
  side 0 0 2 32 textures/museum/stone scale 0.5
  side 0 0 -1 0 nodraw
  side 1 0 0 10 nodraw
  side -1 0 0 0 nodraw   # trailing comment
end
mesh textures/museum/brass
  vertex 0 0 0  0 0
  vertex 1 0 0  1 0
  vertex 0 1 0  0 1
  triangle 0 1 2
end
)";
    LevelDescription d;
    std::string error;
    // ASSERT stops the test here, since every later check reads fields the parse would have
    // filled.
    ASSERT_TRUE(ParseLevelText(text, d, error)) << error;
    ASSERT_EQ(d.worldspawn.keys.size(), 1u);
    EXPECT_EQ(d.worldspawn.keys[0].second, "Havrenna Museum");
    EXPECT_EQ(d.ambient, Vec3(0.1, 0.2, 0.3));
    EXPECT_EQ(d.luxelSize, 8);
    EXPECT_EQ(d.TextureSizeOf("textures/museum/floor_oak"), std::make_pair(512, 128));
    // A texture without a texture statement defaults to 256 by 256.
    EXPECT_EQ(d.TextureSizeOf("unknown"), std::make_pair(256, 256));
    ASSERT_EQ(d.entities.size(), 1u);
    // The word after entity becomes the first key, classname. The following key-value pairs come
    // after it, with quoted values kept whole.
    EXPECT_EQ(d.entities[0].keys[0], std::make_pair(std::string("classname"), std::string("info_player_start")));
    EXPECT_EQ(d.entities[0].keys[1].second, "0 0 64");
    ASSERT_EQ(d.lights.size(), 1u);
    EXPECT_EQ(d.lights[0].radius, 400);
    EXPECT_EQ(d.lights[0].colour, Vec3(1, 0.5, 0.25));

    // Three box statements and one brush block, in text order.
    ASSERT_EQ(d.brushes.size(), 4u);
    const Brush& box = d.brushes[0];
    EXPECT_EQ(box.kind, BrushKind::Structural);
    // Sides are indexed by the kBox constants, not by their order in the text.
    ASSERT_EQ(box.sides.size(), 6u);
    EXPECT_EQ(box.sides[kBoxMaxY].normal, Vec3(0, 1, 0));
    EXPECT_EQ(box.sides[kBoxMaxY].dist, 32);
    EXPECT_EQ(box.sides[kBoxMinX].normal, Vec3(-1, 0, 0));
    // -0.0 equals 0.0, so this holds for the min-X side's distance of -minX whatever its sign.
    EXPECT_EQ(box.sides[kBoxMinX].dist, -0.0);
    // +z overrides the texture of the max-Z side only. The scale and offset options reach that
    // side too, as the next check shows.
    EXPECT_EQ(box.sides[kBoxMaxZ].texture, "textures/museum/floor_oak");
    EXPECT_EQ(box.sides[kBoxMinZ].texture, "textures/museum/wall");
    EXPECT_EQ(box.sides[kBoxMaxZ].projection.unitsPerTexel, 2);
    EXPECT_EQ(box.sides[kBoxMinZ].projection.offsetV, 8);
    EXPECT_EQ(d.brushes[1].kind, BrushKind::Detail);

    EXPECT_EQ(d.brushes[2].kind, BrushKind::Hint);
    EXPECT_TRUE(d.IsFullBright("textures/museum/effect_fire"));
    EXPECT_FALSE(d.IsFullBright("textures/museum/floor_oak"));

    // A side's plane is normalised together with its distance.
    EXPECT_EQ(d.brushes[3].sides[0].normal, Vec3(0, 0, 1));
    EXPECT_EQ(d.brushes[3].sides[0].dist, 16);
    EXPECT_EQ(d.brushes[3].kind, BrushKind::Detail);

    ASSERT_EQ(d.meshes.size(), 1u);
    EXPECT_EQ(d.meshes[0].vertices.size(), 3u);
    EXPECT_EQ(d.meshes[0].indices, (std::vector<int>{0, 1, 2}));
}

TEST(LevelText, RejectsMalformedLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"ambient 1 1", "line 1: missing colour"},
        {"\nluxel x", "line 2: bad luxel size 'x'"},
        {"luxel 0", "line 1: luxel size out of range: 0"},
        {"light 0 0 0 1 1 1 1 inf", "line 1: bad light radius 'inf'"},
        {"box 0 0 0 1 1 1 t extra", "line 1: unknown box option 'extra'"},
        {"box 5 0 0 1 1 1 t", "line 1: box minimum must be below its maximum"},
        {"box 0 0 0 99999999 1 1 t", "line 1: box maximum out of range: 99999999"},
        {"box 0 0 0 1 1 1 \"unterminated", "line 1: unterminated quoted word"},
        {"worldspawn key", "line 1: missing value"},
        {"brush\n side 0 0 1 1 t\nend", "line 3: a brush needs at least four sides"},
        {"brush\n side 0 0 0 1 t", "line 2: side normal has no length"},
        {"brush\n", "line 1: missing 'end' at the end of the file"},
        {"mesh t\n vertex 0 0 0 0 0\n triangle 0 0 3\nend", "line 4: triangle index 3 beyond the mesh's vertices"},
        {"mesh t\n triangle 0 -1 0\nend", "line 2: index out of range: -1"},
        {"mesh t\nbox 0 0 0 1 1 1 t\nend", "line 2: expected 'vertex', 'triangle' or 'end' in a mesh, found 'box'"},
        {"texture t 0 5", "line 1: texture width out of range: 0"},
        {"box 0 0 0 1 1 1 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         "line 1: texture name must have 1 to 63 characters: "
         "'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'"},
        {"frobnicate", "line 1: unknown statement 'frobnicate'"},
    };
    // Each case starts from a fresh description so that earlier parses cannot leak into it.
    for (const Case& c : cases) {
        LevelDescription d;
        std::string error;
        EXPECT_FALSE(ParseLevelText(c.text, d, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(LevelText, MissingFileIsAnError) {
    LevelDescription d;
    std::string error;
    EXPECT_FALSE(LoadLevelText("/nonexistent/level.txt", d, error));
    // The message is the path followed by ": cannot open".
    EXPECT_EQ(error, "/nonexistent/level.txt: cannot open");
}
