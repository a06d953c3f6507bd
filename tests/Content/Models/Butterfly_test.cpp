#include "Content/Models/Butterfly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Content/Art/Encode.h"
#include "Content/Models/XFileWriter.h"
#include "Platform/d3dx/ImageDecoders.h"
#include "Platform/d3dx/SkinBlend.h"
#include "Platform/d3dx/XFileAnimation.h"
#include "Platform/d3dx/XFileMeshContent.h"
#include "Platform/d3dx/XFileReader.h"

namespace {

xfile::File ReadBack(const std::string& text) {
    xfile::File file;
    std::string error;
    EXPECT_TRUE(xfile::ReadXFile(text.data(), text.size(), file, error)) << error;
    return file;
}

const xfile::Frame* FindFrame(const xfile::Frame& frame, const std::string& name) {
    if (frame.name == name) return &frame;
    for (const xfile::Frame& child : frame.children) {
        if (const xfile::Frame* found = FindFrame(child, name)) return found;
    }
    return nullptr;
}

// Where the tip of a wing (model x = +-1.5) is after skinning with the wing bone's pose at `ticks`.
float TipHeight(const xfile::File& file, const char* bone, float side, double ticks) {
    const xfile::Mesh& mesh = file.frames[0].meshes[0];
    const xfile::Animation* flap = nullptr;
    for (const xfile::Animation& a : file.animationSets[0].animations) {
        if (a.frameName == bone) flap = &a;
    }
    const xfile::SkinWeights* weights = nullptr;
    for (const xfile::SkinWeights& w : mesh.skinWeights) {
        if (w.transformNodeName == bone) weights = &w;
    }
    EXPECT_TRUE(flap && weights);
    if (!flap || !weights) return 0;
    xfile::Matrix local{};
    EXPECT_TRUE(xfile::SampleAnimation(*flap, ticks, local));
    // The wing's parent (Body) and the root stay at identity, so its local matrix is its world one.
    const xfile::Matrix skin = xfile::Multiply(weights->matrixOffset, local);
    const float x = 1.5f * side;
    return x * skin[1] + skin[13];
}

TEST(Butterfly, IsASkinnedBodyWithFourWingsThatFlapInALoop) {
    const std::string text = xfile::WriteXFileText(models::MakeButterfly());
    const xfile::File file = ReadBack(text);
    ASSERT_EQ(file.frames.size(), 1u);
    ASSERT_EQ(file.frames[0].meshes.size(), 1u);
    const xfile::Mesh& mesh = file.frames[0].meshes[0];
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_EQ(mesh.materials[0].textureFilename, std::optional<std::string>("buttrfly.tga"));
    ASSERT_EQ(mesh.skinWeights.size(), 5u);
    for (const xfile::SkinWeights& bone : mesh.skinWeights) {
        EXPECT_NE(FindFrame(file.frames[0], bone.transformNodeName), nullptr)
            << bone.transformNodeName;
    }

    // Through the loader's conversion: every face of the blended mesh needs at most two bones,
    // so the device's four blend matrices draw it all in one pass.
    d3dxmesh::LoadedMesh loaded;
    std::string error;
    ASSERT_TRUE(d3dxmesh::LoadMeshContent(mesh, loaded, error)) << error;
    d3dxmesh::BlendedMesh blended;
    ASSERT_EQ(d3dxmesh::ConvertToBlended(loaded.content, loaded.bones, blended), S_OK);
    EXPECT_EQ(blended.influences, 2u);
    EXPECT_TRUE(loaded.content.fvf & D3DFVF_NORMAL);

    // Tips go down at the start of a beat, up in its middle, and the beat repeats.
    EXPECT_EQ(file.ticksPerSecond, std::optional<std::uint32_t>(4800));
    EXPECT_EQ(xfile::AnimationSetLength(file.animationSets[0]), models::kFlapTicks);
    for (const auto& [bone, side] : {std::pair{"WingLeftFront", -1.0f},
                                     {"WingRightFront", 1.0f},
                                     {"WingLeftBack", -1.0f},
                                     {"WingRightBack", 1.0f}}) {
        SCOPED_TRACE(bone);
        const float down = TipHeight(file, bone, side, 0);
        const float up = TipHeight(file, bone, side, models::kFlapTicks / 2.0);
        EXPECT_LT(down, -0.3f);
        EXPECT_GT(up, 0.9f);
        EXPECT_NEAR(TipHeight(file, bone, side, models::kFlapTicks), down, 1e-5f);
    }
}

TEST(Butterfly, TextureIsOpaqueOnTheWingsAndClearAroundThem) {
    const art::Bytes tga = art::EncodeTga(models::PaintButterflyTexture(), true);
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(DecodeImage(tga.data(), tga.size(), image, error)) << error;
    ASSERT_EQ(image.width, 256u);
    ASSERT_EQ(image.layout, ImageLayout::ARGB32);
    auto alpha = [&](std::uint32_t x, std::uint32_t y) {
        return image.levels[0][(y * 256 + x) * 4 + 3];
    };
    // Corners and the gap between front and back wings are clear; each wing's middle and the
    // body are opaque, so an alpha test at 127 keeps exactly the outline.
    for (auto [x, y] : {std::pair{0u, 0u}, {255u, 255u}, {255u, 0u}, {0u, 255u}, {10u, 128u}}) {
        EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
    }
    for (auto [x, y] :
         {std::pair{60u, 80u}, {196u, 80u}, {90u, 170u}, {166u, 170u}, {128u, 150u}}) {
        EXPECT_EQ(alpha(x, y), 255) << x << "," << y;
    }
}

TEST(Butterfly, DamagedCopiesAreRefusedOrLoadWithoutHarm) {
    // Every cut and a spread of flipped bytes through the reader, the mesh build and the
    // blended conversion: each either fails with a reason or gives a usable mesh.
    const std::string text = xfile::WriteXFileText(models::MakeButterfly());
    const std::vector<std::uint8_t> packed =
        xfile::WriteXFileCompressed(models::MakeButterfly(), 1024);
    auto tryLoad = [](const void* data, std::size_t size) {
        xfile::File file;
        std::string error;
        if (!xfile::ReadXFile(data, size, file, error)) {
            EXPECT_FALSE(error.empty());
            return;
        }
        for (const xfile::Frame& frame : file.frames) {
            for (const xfile::Mesh& mesh : frame.meshes) {
                d3dxmesh::LoadedMesh loaded;
                if (!d3dxmesh::LoadMeshContent(mesh, loaded, error)) continue;
                d3dxmesh::BlendedMesh blended;
                d3dxmesh::ConvertToBlended(loaded.content, loaded.bones, blended);
            }
        }
    };
    for (std::size_t cut = 0; cut < text.size(); cut += 7) tryLoad(text.data(), cut);
    for (std::size_t cut = 0; cut < packed.size(); ++cut) tryLoad(packed.data(), cut);
    for (std::size_t at = 16; at < packed.size(); at += 3) {
        std::vector<std::uint8_t> damaged = packed;
        damaged[at] ^= 0x5A;
        tryLoad(damaged.data(), damaged.size());
    }
    for (std::size_t at = 16; at < text.size(); at += 5) {
        std::string damaged = text;
        damaged[at] = "0;{},9\""[at % 7];
        tryLoad(damaged.data(), damaged.size());
    }
}

}  // namespace
