/*
 * Round-trips scenes through the X file writer and reader. SampleScene builds one scene that holds
 * nested frames, a skinned mesh, two materials, a loose top-level mesh and an animation set. Each
 * test writes that scene as text or as compressed bytes, and ReadBack parses it again so the whole
 * File can be compared with the original for equality. The compressed tests add thousands of
 * random vertices so the output spans several chunks. The last test edits a valid compressed file
 * in targeted ways and expects every damaged copy to be refused with an error message.
 */
#include "Content/Models/XFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "Platform/d3dx/XFileReader.h"

namespace {

using namespace xfile;

// A scene with every template the writer produces: nested frames, a skinned mesh with normals,
// texture coordinates, two materials (one textured), a top-level mesh and an animation set.
File SampleScene(std::size_t extraVertices = 0) {
    Mesh mesh;
    mesh.name = "Body";
    // The tiny 1e-7 z component and the non-round values check that floats survive the text form,
    // since the tests compare the whole File for equality.
    mesh.vertices = {{0, 0, 0}, {1.5f, 0, 0}, {0, -2.25f, 0.1f}, {1, 1, 1e-7f}};
    // The fixed seed makes the extra vertices, and so the output size and chunk count, the same on
    // every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    for (std::size_t i = 0; i < extraVertices; ++i) {
        mesh.vertices.push_back({coordinate(random), coordinate(random), coordinate(random)});
    }
    // One triangle and one quad, so the writer must handle faces with different vertex counts;
    // faceNormals repeats the same shape with indices into normals.
    mesh.faces = {{0, 1, 2}, {1, 3, 2, 0}};
    mesh.hasNormals = true;
    mesh.normals = {{0, 0, -1}, {0.6f, 0.8f, 0}};
    mesh.faceNormals = {{0, 0, 0}, {1, 1, 0, 0}};
    // Sized after the extra vertices are added, so there is one coordinate for every vertex.
    mesh.textureCoords.resize(mesh.vertices.size(), Vector2{0.25f, 0.75f});
    mesh.hasMaterialList = true;
    mesh.faceMaterialIndices = {0, 1};
    Material plain;
    plain.name = "Plain";
    plain.faceColor = {1, 0.5f, 0.25f, 1};
    plain.power = 12;
    Material textured;
    textured.faceColor = {0.9f, 0.9f, 0.9f, 0.5f};
    textured.specularColor = {0.1f, 0.2f, 0.3f};
    textured.emissiveColor = {0.01f, 0.02f, 0.03f};
    textured.textureFilename = "buttrfly.tga";
    mesh.materials = {plain, textured};
    mesh.skinHeader = SkinMeshHeader{2, 3, 2};
    Matrix offset = kIdentity;
    // The -1.5 in element 12 pairs with the 1.5 that the Wing frame has in the same element of its
    // transform.
    offset[12] = -1.5f;
    mesh.skinWeights = {{"Root", {0, 2}, {1, 0.5f}, kIdentity}, {"Wing", {1, 2, 3}, {1, 0.5f, 1}, offset}};

    Frame wing;
    wing.name = "Wing";
    wing.transform[12] = 1.5f;
    Frame root;
    root.name = "Root";
    root.meshes = {mesh};
    root.children = {wing};

    Mesh loose;
    loose.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    loose.faces = {{0, 1, 2}};

    Animation flap;
    flap.frameName = "Wing";
    // Keys sit at ticks 0 and 2400; with the file's 4800 ticks per second, the second key falls
    // half a second in.
    flap.keys.push_back({0, {{0, {1, 0, 0, 0}}, {2400, {0.70710677f, 0, 0, 0.70710677f}}}});
    flap.keys.push_back({2, {{0, {1.5f, 0, 0}}}});
    flap.hasOptions = true;
    flap.openClosed = 1;
    flap.positionQuality = 1;
    AnimationSet set;
    set.name = "Flap";
    set.animations = {flap};

    File file;
    file.frames = {root};
    file.meshes = {loose};
    file.animationSets = {set};
    file.ticksPerSecond = 4800;
    return file;
}

// A failed read is reported through EXPECT_TRUE but still returns a default File, so the caller's
// equality check fails as well.
File ReadBack(const void* data, std::size_t size) {
    File file;
    std::string error;
    EXPECT_TRUE(ReadXFile(data, size, file, error)) << error;
    return file;
}

TEST(XFileWriter, TextFormReadsBackUnchanged) {
    const File original = SampleScene();
    const std::string text = WriteXFileText(original);
    // rfind starting at position 0 can only match at the start, so this checks that the text
    // begins with the header.
    EXPECT_EQ(text.rfind("xof 0303txt 0032", 0), 0u);
    EXPECT_EQ(ReadBack(text.data(), text.size()), original);
}

TEST(XFileWriter, CompressedFormWithManyChunksReadsBackUnchanged) {
    const File original = SampleScene(3000);
    const std::string text = WriteXFileText(original);
    // Small chunks force many of them, each primed with the previous chunk's bytes.
    for (std::size_t chunk : {std::size_t{4096}, std::size_t{32768}}) {
        SCOPED_TRACE(chunk);
        const std::vector<std::uint8_t> packed = WriteXFileCompressed(original, chunk);
        // Guards the test itself: leaving out the 16 header bytes, the text must exceed two
        // chunks, so at least three chunks are written.
        ASSERT_GT(text.size() - 16, 2 * chunk) << "the scene must span more than two chunks";
        EXPECT_EQ(std::memcmp(packed.data(), "xof 0303tzip0032", 16), 0);
        // The compressed form must actually be smaller than the text.
        EXPECT_LT(packed.size(), text.size());
        EXPECT_EQ(ReadBack(packed.data(), packed.size()), original);
    }
}

TEST(XFileWriter, DamagedCompressedFilesAreRefused) {
    const std::vector<std::uint8_t> packed = WriteXFileCompressed(SampleScene(3000), 4096);
    // Overwrites the four bytes at offset 16 in host byte order; the case labels treat these bytes
    // as the declared total size.
    auto withTotal = [&](std::uint32_t total) {
        std::vector<std::uint8_t> copy = packed;
        std::memcpy(copy.data() + 16, &total, 4);
        return copy;
    };
    std::vector<std::uint8_t> truncated(packed.begin(), packed.end() - 100);
    std::vector<std::uint8_t> noMark = packed;
    noMark[24] = 'X';
    std::vector<std::uint8_t> corrupt = packed;
    for (std::size_t i = 40; i < 80; ++i) corrupt[i] ^= 0x5A;
    std::vector<std::uint8_t> hugeChunk = packed;
    hugeChunk[20] = 0xFF;
    hugeChunk[21] = 0xFF;
    // declared is read with the same byte order, so declared plus or minus 10 stays just off the
    // real total.
    std::uint32_t declared = 0;
    std::memcpy(&declared, packed.data() + 16, 4);

    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"truncated last chunk", truncated},
        {"chunk without CK", noMark},
        {"corrupt deflate data", corrupt},
        {"chunk larger than 32768", hugeChunk},
        {"absurd total size", withTotal(0xFFFFFFFFu)},
        {"total smaller than the header", withTotal(3)},
        {"total larger than the chunks", withTotal(declared + 10)},
        {"total smaller than the chunks", withTotal(declared - 10)},
        {"header only", std::vector<std::uint8_t>(packed.begin(), packed.begin() + 16)},
    };
    for (const auto& [what, bytes] : cases) {
        File file;
        std::string error;
        // Every case must fail and must leave a non-empty reason.
        EXPECT_FALSE(ReadXFile(bytes.data(), bytes.size(), file, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

}  // namespace
