/*
 * Drives the X file reader and the mesh builder end to end on small files written inline.
 * ReadXFile turns text or binary token bytes into a File of frames, meshes, materials and
 * animation sets. BuildMesh then turns one read Mesh into triangle lists, with one vertex for each
 * distinct pairing of position, normal and texture corner. Cases cover templates, comments,
 * unknown objects, material references, binary files with 32- or 64-bit floats, animation keys,
 * and malformed inputs that must each fail with a message and leave the File empty. The BuildMesh
 * cases check fan triangulation, vertex splitting, padding of short material lists and skin
 * weights that follow split vertices.
 */
#include "Platform/d3dx/XFileReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/d3dx/XFileMeshBuilder.h"

namespace {

using namespace xfile;

// Passes the size rather than relying on a terminator, so the string may hold zero bytes, as the
// binary form does.
bool Read(const std::string& text, File& file, std::string& error) {
    return ReadXFile(text.data(), text.size(), file, error);
}

// Reads text that must parse and reports the reader's message on failure; the File is returned
// either way, so the caller's own checks still run.
File ReadOk(const std::string& text) {
    File file;
    std::string error;
    EXPECT_TRUE(Read(text, file, error)) << error;
    return file;
}

// A quad and a triangle with two materials, per-corner normals (the quad's corner 0 is shared
// with the triangle but uses another normal), texture coordinates, a template declaration and
// an unknown object that must be skipped.
const char kTwoMaterialMesh[] = R"(xof 0303txt 0032
template Vector {
 <3D82AB5E-62DA-11cf-AB39-0020AF71E433>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}
# a comment
Header { 1; 0; 1; }
Material Shared {
 0.25;0.5;0.75;1.0;;
 8.0;
 0.1;0.2;0.3;;
 0.0;0.0;0.0;;
 TextureFilename { "buttrfly.tga"; }
}
Frame Root {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,6,7,1;; }
 Mesh Box {
  5;
  0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;, -1.0;0.0;0.0;;
  2;
  4;0,1,2,3;,
  3;0,3,4;;
  VendorExtras { 7; "ignored { } text"; Nested { 1; } }
  MeshNormals {
   2;
   0.0;0.0;-1.0;, 0.0;1.0;0.0;;
   2;
   4;0,0,0,0;,
   3;1,1,1;;
  }
  MeshTextureCoords { 5; 0;0;, 1;0;, 1;1;, 0;1;, 0.5;0.5;; }
  MeshMaterialList {
   2; 2; 1, 0;;
   Material Plain { 1.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
   { Shared }
  }
 }
}
)";

TEST(XFileReader, ReadsFramesMeshesMaterialsAndSkipsUnknownObjects) {
    const File file = ReadOk(kTwoMaterialMesh);
    ASSERT_EQ(file.frames.size(), 1u);
    const Frame& root = file.frames[0];
    EXPECT_EQ(root.name, "Root");
    // The matrix is stored row after row, so elements 12 to 14 hold the translation row 5, 6, 7.
    EXPECT_EQ(root.transform[12], 5.0f);
    EXPECT_EQ(root.transform[14], 7.0f);
    ASSERT_EQ(root.meshes.size(), 1u);
    const Mesh& mesh = root.meshes[0];
    EXPECT_EQ(mesh.name, "Box");
    EXPECT_EQ(mesh.vertices.size(), 5u);
    EXPECT_EQ(mesh.vertices[4], (Vector3{-1, 0, 0}));
    ASSERT_EQ(mesh.faces.size(), 2u);
    EXPECT_EQ(mesh.faces[0], (Polygon{0, 1, 2, 3}));
    // Materials are numbered in the order they appear in the list: the inline Plain is 0 and the
    // reference to Shared is 1.
    ASSERT_EQ(mesh.materials.size(), 2u);
    EXPECT_EQ(mesh.materials[0].name, "Plain");
    EXPECT_FALSE(mesh.materials[0].textureFilename.has_value());
    EXPECT_EQ(mesh.materials[1].name, "Shared") << "a reference brings in the named material";
    EXPECT_EQ(mesh.materials[1].textureFilename, "buttrfly.tga");
    EXPECT_EQ(mesh.materials[1].faceColor, (ColorRGBA{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(mesh.materials[1].power, 8.0f);
    EXPECT_EQ(mesh.materials[1].specularColor, (ColorRGB{0.1f, 0.2f, 0.3f}));
    // The list 2; 2; 1, 0 declares two materials and two faces, giving the quad material 1 and the
    // triangle material 0.
    EXPECT_EQ(mesh.faceMaterialIndices, (std::vector<std::uint32_t>{1, 0}));
}

TEST(XFileMeshBuilder, TriangulatesFansAndSplitsVerticesWithSeveralNormals) {
    const File file = ReadOk(kTwoMaterialMesh);
    BuiltMesh built;
    std::string error;
    ASSERT_TRUE(BuildMesh(file.frames[0].meshes[0], built, error)) << error;

    // Vertices 0 and 3 are used with normal 0 by the quad and normal 1 by the triangle: each
    // gets one copy appended after the five originals.
    ASSERT_EQ(built.vertexCount(), 7u);
    EXPECT_EQ(built.pointReps, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 0, 3}));
    EXPECT_EQ(built.positions[5], built.positions[0]);
    EXPECT_EQ(built.positions[6], built.positions[3]);
    // Copy 6 of vertex 3 carries vertex 3's texture coordinate (0, 1) as well as its position.
    EXPECT_EQ(built.textureCoords[6], (Vector2{0, 1}));
    EXPECT_EQ(built.normals[0], (Vector3{0, 0, -1}));
    EXPECT_EQ(built.normals[5], (Vector3{0, 1, 0}));
    EXPECT_EQ(built.normals[4], (Vector3{0, 1, 0}));

    // The quad becomes the fan 0-1-2 and 0-2-3 in its own vertex slots. The triangle 0, 3, 4 uses
    // the copies 5 and 6, while vertex 4, first met there with normal 1, keeps its own slot, as
    // normals[4] shows.
    EXPECT_EQ(built.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 5, 6, 4}));
    // Both triangles cut from the quad keep its material 1.
    EXPECT_EQ(built.attributes, (std::vector<std::uint32_t>{1, 1, 0}));
}

TEST(XFileMeshBuilder, ShortMaterialListRepeatsItsLastEntryAndSkinFollowsCopies) {
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh.faces = {{0, 1, 2}, {1, 3, 2}, {2, 3, 0}};
    mesh.hasNormals = true;
    mesh.normals = {{0, 0, 1}, {0, 0, -1}};
    // Faces 0 and 1 use normal 0 at every corner and face 2 uses normal 1, so only face 2's
    // corners are split.
    mesh.faceNormals = {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}};
    mesh.hasMaterialList = true;
    mesh.materials.resize(2);
    // There are only two entries for three faces, so face 2 repeats the last one, material 1.
    mesh.faceMaterialIndices = {0, 1};
    mesh.skinWeights.push_back({"Bone", {2, 1}, {0.25f, 1.0f}, kIdentity});

    BuiltMesh built;
    std::string error;
    ASSERT_TRUE(BuildMesh(mesh, built, error)) << error;
    EXPECT_EQ(built.attributes, (std::vector<std::uint32_t>{0, 1, 1}));
    // Face 2 uses vertices 2, 3, 0 with another normal: copies 4, 5, 6.
    EXPECT_EQ(built.pointReps, (std::vector<std::uint32_t>{0, 1, 2, 3, 2, 3, 0}));
    ASSERT_EQ(built.bones.size(), 1u);
    // The bone names vertices 2 and 1. Vertex 2 was copied to 4, so the copy is inserted right
    // after it with the same weight 0.25, while vertex 1, never copied, keeps one entry.
    EXPECT_EQ(built.bones[0].vertices, (std::vector<std::uint32_t>{2, 4, 1}));
    EXPECT_EQ(built.bones[0].weights, (std::vector<float>{0.25f, 0.25f, 1.0f}));
}

// Writes the binary token form of a one-triangle mesh inside a frame, floats as 32 or 64 bits.
std::string BinaryTriangle(bool doubles) {
    // The header's last field sets the width the float lists below are written in; with 0064,
    // every float takes eight bytes.
    std::string out = doubles ? "xof 0303bin 0064" : "xof 0303bin 0032";
    // Values are appended in the host's byte order.
    auto word = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    auto dword = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    // A name token is the token word, a 32-bit length, then the characters with no terminator.
    auto name = [&](const std::string& s) {
        word(1);
        dword(static_cast<std::uint32_t>(s.size()));
        out += s;
    };
    // Integer and float lists carry a token word and a 32-bit element count before the elements.
    auto ints = [&](std::vector<std::uint32_t> values) {
        word(6);
        dword(static_cast<std::uint32_t>(values.size()));
        for (auto v : values) dword(v);
    };
    auto floats = [&](std::vector<double> values) {
        word(7);
        dword(static_cast<std::uint32_t>(values.size()));
        for (double v : values) {
            if (doubles) {
                out.append(reinterpret_cast<const char*>(&v), 8);
            } else {
                const float f = static_cast<float>(v);
                out.append(reinterpret_cast<const char*>(&f), 4);
            }
        }
    };
    // Frame Tri holds Mesh; each name that starts an object is followed by the word that opens its
    // body.
    name("Frame");
    name("Tri");
    word(0x0A);
    name("Mesh");
    word(0x0A);
    // Three vertices are given as nine floats, then one face is listed as its corner count 3 and
    // its corners 0, 1, 2.
    ints({3});
    floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    ints({1, 3, 0, 1, 2});
    name("MeshMaterialList");
    word(0x0A);
    // One material and one face, with face 0 using material 0.
    ints({1, 1, 0});
    name("Material");
    word(0x0A);
    // These are the face colour (4 floats), power 2, specular (3) and emissive (3): eleven floats,
    // the fifth being the power checked later.
    floats({0.5, 0.5, 0.5, 1, 2, 0, 0, 0, 0, 0, 0});
    name("TextureFilename");
    word(0x0A);
    word(2);  // string token
    dword(8);
    // The length 8 covers all eight characters, so the reader keeps the trailing 0 as part of the
    // name, as the test expects.
    out += "tex.jpg0";
    word(0x14);
    word(0);  // the string's terminator is a 32-bit token
    // Five closing words balance the five bodies opened: TextureFilename, Material,
    // MeshMaterialList, Mesh and Frame.
    word(0x0B);
    word(0x0B);
    word(0x0B);
    word(0x0B);
    word(0x0B);
    return out;
}

TEST(XFileReader, ReadsTheBinaryFormWithFloatsOrDoubles) {
    for (bool doubles : {false, true}) {
        SCOPED_TRACE(doubles ? "64-bit floats" : "32-bit floats");
        const File file = ReadOk(BinaryTriangle(doubles));
        ASSERT_EQ(file.frames.size(), 1u);
        EXPECT_EQ(file.frames[0].name, "Tri");
        ASSERT_EQ(file.frames[0].meshes.size(), 1u);
        const Mesh& mesh = file.frames[0].meshes[0];
        EXPECT_EQ(mesh.vertices[2], (Vector3{0, 1, 0}));
        EXPECT_EQ(mesh.faces, (std::vector<Polygon>{{0, 1, 2}}));
        ASSERT_EQ(mesh.materials.size(), 1u);
        EXPECT_EQ(mesh.materials[0].power, 2.0f);
        EXPECT_EQ(mesh.materials[0].textureFilename, "tex.jpg0");
    }
}

TEST(XFileReader, ReadsAnimationSetsWithFrameReferencesAndOptions) {
    // Version 0302 is accepted as well. The first key list is type 0, with keys at times 0 and 30
    // of four values each; the second is type 2, with one key of three values. The reference {
    // Bone } ties the animation to the frame named Bone.
    const File file = ReadOk(R"(xof 0302txt 0032
AnimTicksPerSecond { 30; }
Frame Bone { }
AnimationSet Flap {
 Animation {
  { Bone }
  AnimationKey { 0; 2; 0;4;1.0,0.0,0.0,0.0;;, 30;4;0.7071068,0.0,0.0,0.7071068;;; }
  AnimationKey { 2; 1; 10;3;1.0,2.0,3.0;;; }
  AnimationOptions { 0; 1; }
 }
}
)");
    EXPECT_EQ(file.ticksPerSecond, 30u);
    ASSERT_EQ(file.animationSets.size(), 1u);
    const AnimationSet& set = file.animationSets[0];
    EXPECT_EQ(set.name, "Flap");
    ASSERT_EQ(set.animations.size(), 1u);
    const Animation& animation = set.animations[0];
    EXPECT_EQ(animation.frameName, "Bone");
    EXPECT_TRUE(animation.hasOptions);
    // The first AnimationOptions value, 0, is stored as openClosed.
    EXPECT_EQ(animation.openClosed, 0u);
    ASSERT_EQ(animation.keys.size(), 2u);
    EXPECT_EQ(animation.keys[0].keyType, 0u);
    ASSERT_EQ(animation.keys[0].keys.size(), 2u);
    EXPECT_EQ(animation.keys[0].keys[1].time, 30u);
    EXPECT_FLOAT_EQ(animation.keys[0].keys[1].values[3], 0.7071068f);
    EXPECT_EQ(animation.keys[1].keys[0].values, (std::vector<float>{1, 2, 3}));
}

struct BadInput {
    const char* what;
    std::string bytes;
};

TEST(XFileReader, MalformedFilesFailWithAReason) {
    const std::string text = "xof 0303txt 0032\n";
    std::string truncatedBinary = BinaryTriangle(false);
    // Cutting the binary triangle in half leaves objects open and a list short of its elements.
    truncatedBinary.resize(truncatedBinary.size() / 2);
    std::string hugeList = "xof 0303bin 0032";
    // This is a list token with a huge count and no elements after it.
    hugeList += std::string("\x06\x00\xff\xff\xff\x7f", 6);
    std::string deep = text;
    // Two hundred nested frames, all balanced, must still fail on nesting depth alone.
    for (int i = 0; i < 200; ++i) deep += "Frame {";
    for (int i = 0; i < 200; ++i) deep += "}";

    const BadInput cases[] = {
        {"empty", ""},
        {"not an X file", "xyz 0303txt 0032"},
        {"unknown format", "xof 0303zip 0032"},
        {"unknown float size", "xof 0303txt 0016"},
        {"unbalanced braces", text + "Frame A { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;"},
        {"unbalanced unknown object", text + "Unknown { Inner { 1; }"},
        {"count larger than the data", text + "Mesh { 1000000; 0;0;0;; }"},
        {"face count larger than the data", text + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 99; 3;0,1,2;; }"},
        {"unterminated string", text + "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"a.tga; } }"},
        {"material count mismatch", text + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 2; 1; 0;; } }"},
        {"unknown material reference", text + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; { Nope } } }"},
        {"unknown key type", text + "AnimationSet { Animation { AnimationKey { 3; 1; 0;3;1,2,3;;; } } }"},
        {"wrong value count", text + "AnimationSet { Animation { AnimationKey { 0; 1; 0;3;1,2,3;;; } } }"},
        {"negative count", text + "Mesh { -3; }"},
        {"stray character", text + "Frame A { @ }"},
        {"top-level brace", text + "{ }"},
        {"truncated binary", truncatedBinary},
        {"binary list longer than the data", hugeList},
        {"frames nested too deeply", deep},
    };
    for (const BadInput& c : cases) {
        File file;
        std::string error;
        EXPECT_FALSE(Read(c.bytes, file, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // In every case the File keeps no frames or meshes, so nothing half read reaches the
        // caller.
        EXPECT_TRUE(file.frames.empty() && file.meshes.empty()) << c.what;
    }
}

TEST(XFileMeshBuilder, RejectsMeshesThatReferToMissingData) {
    Mesh good;
    good.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    good.faces = {{0, 1, 2}};
    struct Case {
        const char* what;
        void (*spoil)(Mesh&);
    };
    const Case cases[] = {
        {"vertex index out of range", [](Mesh& m) { m.faces[0][2] = 3; }},
        {"face of two corners", [](Mesh& m) { m.faces[0] = {0, 1}; }},
        {"normal faces missing", [](Mesh& m) { m.hasNormals = true; }},
        {"normal index out of range",
         [](Mesh& m) {
             m.hasNormals = true;
             m.normals = {{0, 0, 1}};
             // There is one normal, but the face refers to index 1.
             m.faceNormals = {{0, 0, 1}};
         }},
        {"normal face corner count",
         [](Mesh& m) {
             m.hasNormals = true;
             m.normals = {{0, 0, 1}};
             // Two normal corners are given for a three-corner face.
             m.faceNormals = {{0, 0}};
         }},
        {"texture coordinate count", [](Mesh& m) { m.textureCoords = {{0, 0}}; }},
        {"material index out of range",
         [](Mesh& m) {
             m.materials.resize(1);
             // Index 1 is used with only one material.
             m.faceMaterialIndices = {1};
         }},
        {"skin vertex out of range", [](Mesh& m) { m.skinWeights.push_back({"B", {7}, {1}, kIdentity}); }},
        {"skin weight count", [](Mesh& m) { m.skinWeights.push_back({"B", {0, 1}, {1}, kIdentity}); }},
    };
    BuiltMesh built;
    std::string error;
    // The unspoilt mesh must build first, so each failure below comes from its one change alone.
    ASSERT_TRUE(BuildMesh(good, built, error)) << error;
    for (const Case& c : cases) {
        // Each case spoils its own copy, so the cases do not affect one another.
        Mesh mesh = good;
        c.spoil(mesh);
        // Cleared so that a message left by the previous case cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(BuildMesh(mesh, built, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
