/*
 * Checks the texture loading helpers one step at a time on small hand-built inputs. PlanTexture
 * turns a decoded image, a request and a device size limit into a final size, level count and
 * format, and decides whether compressed blocks are copied as they are. Resample, ExpandLevel,
 * WriteTexels and ApplyColorKey then work on TexelPicture values, each a width, a height and
 * packed ARGB texels. Expected results are worked out by hand, so each case shows the arithmetic
 * the helpers must keep, and WriteTexels writes into a plain byte buffer with a chosen pitch.
 */
#include "Platform/d3dx/TexturePlan.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ImageWriters.h"
#include "Platform/d3dx/d3dx9tex.h"

namespace {

// Builds an image whose file carries fileLevels levels, with level n sized by LevelBytes at
// MipExtent(width, n) by MipExtent(height, n). Only the count of stored levels, not their content,
// matters to the plan.
DecodedImage Image(std::uint32_t width, std::uint32_t height, ImageLayout layout,
                   std::size_t fileLevels = 1) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.layout = layout;
    for (std::size_t level = 0; level < fileLevels; ++level) {
        image.levels.emplace_back(LevelBytes(layout, MipExtent(width, unsigned(level)),
                                             MipExtent(height, unsigned(level))));
    }
    return image;
}

// A one-texel-high picture whose width is the number of texels given.
TexelPicture Row(std::initializer_list<std::uint32_t> texels) {
    return TexelPicture{static_cast<UINT>(texels.size()), 1, texels};
}

}  // namespace

TEST(TexturePlan, ResolvesTheLibraryDefaults) {
    const TextureRequest defaults{D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, D3DFMT_UNKNOWN};
    const TextureRequest zeros{0, 0, 0, D3DFMT_UNKNOWN};
    // Each case gives the image, the request, the device limit and the expected plan. For example,
    // 100 by 60 rounds up to 128 by 64, whose full chain is 8 levels (128 down to 1). The 3000 by
    // 10 image has its width clamped to 2048 and its height rounded up to 16, and it gets the 12
    // levels from 2048 down to 1. Compressed blocks are copied when the file holds all 7 levels,
    // or when one level is asked for and stored; one stored level against 7 planned sends the
    // image through expansion to A8R8G8B8.
    const struct {
        const char* what;
        DecodedImage image;
        TextureRequest request;
        UINT maxSide;
        UINT width, height, levels;
        D3DFORMAT format;
        bool copyBlocks;
    } cases[] = {
        {"photo rounds up to powers of two", Image(100, 60, ImageLayout::XRGB32), defaults, 0, 128,
         64, 8, D3DFMT_X8R8G8B8, false},
        {"zero means default", Image(100, 60, ImageLayout::ARGB32), zeros, 0, 128, 64, 8,
         D3DFMT_A8R8G8B8, false},
        {"exact power of two stays", Image(256, 256, ImageLayout::XRGB32), defaults, 0, 256, 256, 9,
         D3DFMT_X8R8G8B8, false},
        {"non-power-of-two request keeps the size",
         Image(100, 60, ImageLayout::XRGB32),
         {D3DX_DEFAULT_NONPOW2, D3DX_FROM_FILE, 1, D3DFMT_UNKNOWN},
         0,
         100,
         60,
         1,
         D3DFMT_X8R8G8B8,
         false},
        {"device limit", Image(3000, 10, ImageLayout::XRGB32), defaults, 2048, 2048, 16, 12,
         D3DFMT_X8R8G8B8, false},
        {"more levels than the chain",
         Image(4, 4, ImageLayout::XRGB32),
         {0, 0, 20, D3DFMT_UNKNOWN},
         0,
         4,
         4,
         3,
         D3DFMT_X8R8G8B8,
         false},
        {"levels from the file",
         Image(64, 64, ImageLayout::ARGB32, 3),
         {0, 0, D3DX_FROM_FILE, D3DFMT_UNKNOWN},
         0,
         64,
         64,
         3,
         D3DFMT_A8R8G8B8,
         false},
        {"compressed with every level kept as blocks", Image(64, 64, ImageLayout::DXT1, 7),
         defaults, 0, 64, 64, 7, D3DFMT_DXT1, true},
        {"compressed without its levels is expanded", Image(64, 64, ImageLayout::DXT1, 1), defaults,
         0, 64, 64, 7, D3DFMT_A8R8G8B8, false},
        {"compressed font asked for as 32-bit",
         Image(256, 256, ImageLayout::DXT5, 1),
         {0, 0, 1, D3DFMT_A8R8G8B8},
         0,
         256,
         256,
         1,
         D3DFMT_A8R8G8B8,
         false},
        {"compressed, one level asked",
         Image(64, 64, ImageLayout::DXT3, 1),
         {0, 0, 1, D3DFMT_UNKNOWN},
         0,
         64,
         64,
         1,
         D3DFMT_DXT3,
         true},
        {"16-bit request",
         Image(8, 8, ImageLayout::XRGB32),
         {0, 0, 1, D3DFMT_R5G6B5},
         0,
         8,
         8,
         1,
         D3DFMT_R5G6B5,
         false},
        {"unfillable format falls back to 32-bit",
         Image(8, 8, ImageLayout::XRGB32),
         {0, 0, 1, D3DFMT_L8},
         0,
         8,
         8,
         1,
         D3DFMT_A8R8G8B8,
         false},
    };
    for (const auto& c : cases) {
        const TexturePlan plan = PlanTexture(c.image, c.request, c.maxSide);
        EXPECT_EQ(plan.width, c.width) << c.what;
        EXPECT_EQ(plan.height, c.height) << c.what;
        EXPECT_EQ(plan.levels, c.levels) << c.what;
        EXPECT_EQ(plan.format, c.format) << c.what;
        EXPECT_EQ(plan.copyBlocks, c.copyBlocks) << c.what;
    }
}

TEST(TexturePlan, ResamplesWithEachFilter) {
    // Channels are scaled together; the blue byte shows the arithmetic.
    const TexelPicture ramp = Row({0xFF000000u, 0xFF0000FFu});
    // Linear stretch of 2 texels to 4: destination centres fall at source positions -0.25, 0.25,
    // 0.75 and 1.25, clamped at the edges. That gives blue values of 0, 0.25 × 255 ≈ 64 (0x40),
    // 0.75 × 255 ≈ 191 (0xBF) and 255.
    EXPECT_EQ(Resample(ramp, 4, 1, D3DX_DEFAULT).argb,
              (std::vector<std::uint32_t>{0xFF000000u, 0xFF000040u, 0xFF0000BFu, 0xFF0000FFu}));
    // A box shrink to one texel averages 0 and 255 to 127.5, which comes out as 0x80, so halves
    // round up.
    EXPECT_EQ(Resample(ramp, 1, 1, D3DX_FILTER_BOX).argb,
              (std::vector<std::uint32_t>{0xFF000080u}));

    const TexelPicture four = Row({1, 2, 3, 4});
    // Point filtering that halves four texels keeps the second of each pair, 2 and 4.
    EXPECT_EQ(Resample(four, 2, 1, D3DX_FILTER_POINT).argb, (std::vector<std::uint32_t>{2, 4}));
    // With no filter the picture is copied without scaling, and the two extra destination texels
    // stay zero.
    EXPECT_EQ(Resample(four, 6, 1, D3DX_FILTER_NONE).argb,
              (std::vector<std::uint32_t>{1, 2, 3, 4, 0, 0}));

    // A 2x2 square averages to one texel in every channel, alpha included.
    const TexelPicture square{2, 2, {0x00000000u, 0x40404040u, 0x80808080u, 0xC0C0C0C0u}};
    // Each byte averages 0x00, 0x40, 0x80 and 0xC0: (0 + 64 + 128 + 192) / 4 = 96 = 0x60.
    EXPECT_EQ(Resample(square, 1, 1, D3DX_FILTER_TRIANGLE).argb,
              (std::vector<std::uint32_t>{0x60606060u}));
    // Shrinking by a non-integer factor still weights every source texel.
    const TexelPicture three = Row({0xFF000000u, 0xFF000000u, 0xFF0000FFu});
    // Each output texel covers 1.5 source texels. The second takes half of texel 1 (0) and all of
    // texel 2 (255), so its blue is 255 × 1 / 1.5 = 170 = 0xAA.
    EXPECT_EQ(Resample(three, 2, 1, D3DX_DEFAULT).argb,
              (std::vector<std::uint32_t>{0xFF000000u, 0xFF0000AAu}));
}

TEST(TexturePlan, ExpandsCompressedBlocks) {
    // Colour 0 red, colour 1 blue; indices 0,1,2,3 repeated in every row.
    Bytes dxt1 = ByteWriter().u16(0xF800).u16(0x001F).u32(0xE4E4E4E4u).bytes;
    DecodedImage image = Image(4, 4, ImageLayout::DXT1);
    image.levels[0] = dxt1;
    TexelPicture expanded = ExpandLevel(image, 0);
    ASSERT_EQ(expanded.argb.size(), 16u);
    // The third and fourth colours lie a third and two thirds of the way from colour 0 to colour
    // 1. The third has red 2 × 255 / 3 = 170 (0xAA) and blue 85 (0x55), and the fourth is the
    // reverse.
    EXPECT_EQ(std::vector<std::uint32_t>(expanded.argb.begin(), expanded.argb.begin() + 4),
              (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu}));

    // c0 <= c1 switches to three colours and a transparent fourth.
    image.levels[0] = ByteWriter().u16(0x001F).u16(0xF800).u32(0xE4E4E4E4u).bytes;
    expanded = ExpandLevel(image, 0);
    // In the three-colour mode the third colour is the midpoint, (255 + 0) / 2 = 127 (0x7F) in red
    // and blue, and index 3 decodes to fully transparent black.
    EXPECT_EQ(expanded.argb[2], 0xFF7F007Fu);
    EXPECT_EQ(expanded.argb[3], 0x00000000u);

    // DXT5 alpha: 255 and 0 as endpoints, texel 0 takes index 0, texel 1 index 1, texel 2 index 2.
    DecodedImage five = Image(4, 4, ImageLayout::DXT5);
    five.levels[0] =
        ByteWriter().u8(255).u8(0).u8(0x88).u8(0).u32(0).u16(0xFFFF).u16(0xFFFF).u32(0).bytes;
    expanded = ExpandLevel(five, 0);
    EXPECT_EQ(expanded.argb[0] >> 24, 255u);
    EXPECT_EQ(expanded.argb[1] >> 24, 0u);
    EXPECT_EQ(expanded.argb[2] >> 24, 218u);  // (6 * 255 + 1 * 0) / 7

    // A level shorter than its size says is refused rather than read past.
    image.levels[0].resize(4);
    // Four bytes are less than one 8-byte DXT1 block, and level 1 does not exist in this one-level
    // image; both give an empty picture.
    EXPECT_TRUE(ExpandLevel(image, 0).argb.empty());
    EXPECT_TRUE(ExpandLevel(image, 1).argb.empty());
}

TEST(TexturePlan, WritesEachFormatRowByRowAtThePitch) {
    const TexelPicture picture{2, 2, {0xFFFF0000u, 0x80808080u, 0x00FFFFFFu, 0xFF0000FFu}};
    // For 0x80808080, R5G6B5 keeps the top 5, 6 and 5 bits: 16 << 11 | 32 << 5 | 16 = 0x8410.
    // A1R5G5B5 keeps only alpha's top bit, so alpha 0x80 becomes opaque and gives 0xC210. A4R4G4B4
    // keeps each top nibble, giving 0x8888, and X8R8G8B8 forces alpha to 0xFF.
    const struct {
        D3DFORMAT format;
        std::vector<std::uint32_t> expected;  // per texel, in the format's width
    } cases[] = {
        {D3DFMT_A8R8G8B8, {0xFFFF0000u, 0x80808080u, 0x00FFFFFFu, 0xFF0000FFu}},
        {D3DFMT_X8R8G8B8, {0xFFFF0000u, 0xFF808080u, 0xFFFFFFFFu, 0xFF0000FFu}},
        {D3DFMT_R5G6B5, {0xF800u, 0x8410u, 0xFFFFu, 0x001Fu}},
        {D3DFMT_A1R5G5B5, {0xFC00u, 0xC210u, 0x7FFFu, 0x801Fu}},
        {D3DFMT_A4R4G4B4, {0xFF00u, 0x8888u, 0x0FFFu, 0xF00Fu}},
    };
    for (const auto& c : cases) {
        const bool wide = c.format == D3DFMT_A8R8G8B8 || c.format == D3DFMT_X8R8G8B8;
        const int texelBytes = wide ? 4 : 2;
        // This makes a 14-byte pitch for the 32-bit formats and a 10-byte pitch for the 16-bit
        // ones, leaving six bytes of 0xEE after each row's texels.
        const INT pitch = 2 * texelBytes + 6;  // rows padded, padding must stay untouched
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(pitch) * 2, 0xEE);
        ASSERT_TRUE(WriteTexels(picture, c.format, bits.data(), pitch)) << c.format;
        for (int i = 0; i < 4; ++i) {
            std::uint32_t value = 0;
            // Texel i sits in row i / 2 at column i % 2, and only texelBytes bytes are read for
            // it.
            std::memcpy(&value, bits.data() + (i / 2) * pitch + (i % 2) * texelBytes, texelBytes);
            EXPECT_EQ(value, c.expected[i]) << "format " << c.format << " texel " << i;
        }
        // The last padding byte of row 0 must still hold 0xEE, so a write that ran on to the full
        // pitch would be caught.
        EXPECT_EQ(bits[static_cast<std::size_t>(pitch) - 1], 0xEE) << c.format;
    }
    std::uint32_t unused = 0;
    // A block-compressed format cannot be written texel by texel, so it is refused.
    EXPECT_FALSE(WriteTexels(picture, D3DFMT_DXT1, &unused, 16));
}

TEST(TexturePlan, ColourKeyMakesMatchingTexelsTransparentBlack) {
    TexelPicture picture = Row({0xFFFF00FFu, 0xFF00FF00u, 0x7FFF00FFu});
    // Only a texel equal to the key in all four bytes is cleared to 0. The third texel differs
    // from the key only in alpha (0x7F), so it is kept.
    ApplyColorKey(picture, 0xFFFF00FFu);
    EXPECT_EQ(picture.argb, (std::vector<std::uint32_t>{0u, 0xFF00FF00u, 0x7FFF00FFu}));
}
