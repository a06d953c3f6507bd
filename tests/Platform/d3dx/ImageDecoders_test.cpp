/*
 * Tests the image decoders by decoding fixtures built in memory by the writer helpers. Each test
 * compares the resulting BGRA bytes, layout and file kind against the source picture. Each format
 * gets a table of stored variants, followed by hand-built byte files for edge cases. The last two
 * tests feed in every proper prefix of valid files, and valid files with one header field
 * overwritten, and require DecodeImage to refuse them all.
 */
#include <gtest/gtest.h>

#include "ImageWriters.h"
#include "Platform/d3dx/ImageDecoders.h"

namespace {

// Top-down 4x2; the run of four C texels crosses the row boundary in bottom-up file order.
constexpr std::uint32_t A = 0xFFFF0000, B = 0x8000FF00, C = 0xFF0000FF, D = 0xFF808080,
                        E = 0x00FFFFFF;
// In bottom-up order the stored rows are A B C C and then C C D E, so run-length writers emit one
// repeat packet of four C texels that spans both rows.
const Picture kColour{4, 2, {C, C, D, E, A, B, C, C}};
// Only full-on/off channels, which 5-bit and 6-bit storage keeps exactly.
const Picture kCoarse{3, 2, {0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0xFFFFFFFF, 0x00000000, 0xFFFF00FF}};
// Every texel has equal channels, so the grey writer, which stores only the blue byte, loses
// nothing.
const Picture kGrey{3, 2, {0xFF000000, 0xFF404040, 0xFF404040, 0xFF404040, 0xFF404040, 0xFFFFFFFF}};
// Nine texels per row at one bit each need two bytes, so 1-bit rows carry bits beyond the first
// byte and are then padded to four bytes.
const Picture kTwoColour{9, 2, {A, C, A, A, C, C, A, C, A, C, C, A, A, C, A, C, C, A}};

// EXPECT rather than ASSERT lets a failed decode still return the default image, and the callers'
// size ASSERTs then stop the case.
DecodedImage DecodeOrFail(const Bytes& file) {
    DecodedImage image;
    std::string error;
    EXPECT_TRUE(DecodeImage(file.data(), file.size(), image, error)) << error;
    return image;
}

void ExpectTexels(const DecodedImage& image, const Picture& expected) {
    ASSERT_EQ(image.width, expected.width);
    ASSERT_EQ(image.height, expected.height);
    // Formats without mip chains must produce exactly one level.
    ASSERT_EQ(image.levels.size(), 1u);
    EXPECT_EQ(image.levels[0], TexelBytes(expected.texels));
}

struct TgaCase {
    const char* name;
    TgaOptions options;
    const Picture* picture;
    ImageLayout layout;
};

TEST(TgaDecoder, DecodesEveryStoredLayoutToTopDownTexels) {
    const TgaCase cases[] = {
        {"24-bit bottom-up", {2, 24}, &kColour, ImageLayout::XRGB32},
        {"32-bit top-down", {2, 32, true}, &kColour, ImageLayout::ARGB32},
        {"32-bit right-to-left", {2, 32, false, true}, &kColour, ImageLayout::ARGB32},
        {"16-bit with attribute bit", {2, 16}, &kCoarse, ImageLayout::XRGB32},
        {"run-length 24-bit", {10, 24}, &kColour, ImageLayout::XRGB32},
        {"run-length 32-bit top-down", {10, 32, true}, &kColour, ImageLayout::ARGB32},
        {"colour-mapped, 24-bit map", {1, 8}, &kColour, ImageLayout::XRGB32},
        {"colour-mapped, 32-bit map", {1, 8, false, false, 32}, &kColour, ImageLayout::ARGB32},
        {"run-length colour-mapped", {9, 8, true, false, 32}, &kColour, ImageLayout::ARGB32},
        {"grey", {3, 8}, &kGrey, ImageLayout::XRGB32},
        {"run-length grey", {11, 8}, &kGrey, ImageLayout::XRGB32},
    };
    for (const TgaCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedImage image = DecodeOrFail(MakeTga(*c.picture, c.options));
        EXPECT_EQ(image.fileKind, ImageFileKind::TGA);
        EXPECT_EQ(image.layout, c.layout);
        // Layouts without alpha must come back with alpha forced to 0xFF, so their expected texels
        // are the opaque copy of the picture.
        const bool keepsAlpha = c.layout == ImageLayout::ARGB32;
        ExpectTexels(image, keepsAlpha ? *c.picture : Opaque(*c.picture));
    }
}

// The expected output starts with the second stored texel because it is the top row, and each
// 24-bit texel gains an 0xFF alpha byte.
TEST(TgaDecoder, FirstStoredRowIsTheBottomOneUnlessFlagged) {
    // 1x2, 24-bit, no descriptor bits: the bytes 01 02 03 are the bottom texel.
    const Bytes file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 24, 0,
                        0x01, 0x02, 0x03, 0x0A, 0x0B, 0x0C};
    const DecodedImage image = DecodeOrFail(file);
    EXPECT_EQ(image.levels[0], (Bytes{0x0A, 0x0B, 0x0C, 0xFF, 0x01, 0x02, 0x03, 0xFF}));
}

TEST(TgaDecoder, StepsOverAColourMapThatTrueColourPixelsDoNotUse) {
    // 1x1, 24-bit, with a one-entry 8-bit colour map in front of the pixel.
    const Bytes file = {0, 1, 2, 0, 0, 1, 0, 8, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0,
                        0x77, 0x01, 0x02, 0x03};
    // The single map entry 0x77 must be skipped; reading straight after the header would shift the
    // pixel bytes by one.
    const DecodedImage image = DecodeOrFail(file);
    EXPECT_EQ(image.levels[0], (Bytes{0x01, 0x02, 0x03, 0xFF}));
}

struct BmpCase {
    const char* name;
    BmpOptions options;
    const Picture* picture;
    ImageFileKind kind;
    ImageLayout layout;
};

TEST(BmpDecoder, DecodesFilesAndHeaderlessBitmaps) {
    const BmpCase cases[] = {
        {"24-bit file", {24, true}, &kColour, ImageFileKind::BMP, ImageLayout::XRGB32},
        {"24-bit headerless, odd width padding", {24, false}, &kCoarse, ImageFileKind::DIB,
         ImageLayout::XRGB32},
        {"32-bit top-down headerless", {32, false, true}, &kColour, ImageFileKind::DIB,
         ImageLayout::XRGB32},
        {"8-bit palette headerless", {8, false}, &kColour, ImageFileKind::DIB, ImageLayout::XRGB32},
        {"4-bit palette file", {4, true}, &kColour, ImageFileKind::BMP, ImageLayout::XRGB32},
        {"1-bit palette, 9 wide", {1, false}, &kTwoColour, ImageFileKind::DIB, ImageLayout::XRGB32},
        {"16-bit 5-5-5", {16, true}, &kCoarse, ImageFileKind::BMP, ImageLayout::XRGB32},
        {"16-bit 5-6-5 bit fields", {16, false, false, true}, &kCoarse, ImageFileKind::DIB,
         ImageLayout::XRGB32},
        {"32-bit bit fields", {32, true, false, true}, &kColour, ImageFileKind::BMP,
         ImageLayout::XRGB32},
    };
    for (const BmpCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedImage image = DecodeOrFail(MakeBmp(*c.picture, c.options));
        EXPECT_EQ(image.fileKind, c.kind);
        EXPECT_EQ(image.layout, c.layout);
        ExpectTexels(image, Opaque(*c.picture));
    }
}

// With no file header, the pixel data has to be found at 40 plus two four-byte palette entries,
// which is 48.
TEST(BmpDecoder, HeaderlessBitmapKeepsItsPixelsRightAfterThePalette) {
    // 1x2 8-bit bitmap starting with the 40-byte header, two palette entries, bottom-up rows
    // of one index each padded to four bytes.
    ByteWriter w;
    w.u32(40).u32(1).u32(2).u16(1).u16(8).u32(0).u32(8).u32(0).u32(0).u32(2).u32(0);
    w.u32(0x00112233).u32(0x00AABBCC);
    // Rows are bottom-up, so the first stored index, 1, is the bottom texel; each one-byte row is
    // padded to four.
    w.u8(1).zeros(3).u8(0).zeros(3);
    const DecodedImage image = DecodeOrFail(w.bytes);
    EXPECT_EQ(image.fileKind, ImageFileKind::DIB);
    // The top texel comes from entry 0: 0x00112233 gives the B, G, R bytes 33 22 11, and alpha is
    // forced to 0xFF.
    EXPECT_EQ(image.levels[0], (Bytes{0x33, 0x22, 0x11, 0xFF, 0xCC, 0xBB, 0xAA, 0xFF}));
}

// Each stored level must come back byte for byte, with 4x2 halving to 2x1 and then to 1x1.
TEST(DdsDecoder, KeepsStoredLevelsAndBlocks) {
    const Bytes top = TexelBytes({A, B, C, D, E, A, B, C});  // 4x2
    const Bytes mip1 = TexelBytes({A, B});                    // 2x1
    const Bytes mip2 = TexelBytes({E});                       // 1x1
    DecodedImage argb = DecodeOrFail(MakeDds(4, 2, "ARGB", {top, mip1, mip2}));
    EXPECT_EQ(argb.fileKind, ImageFileKind::DDS);
    EXPECT_EQ(argb.layout, ImageLayout::ARGB32);
    ASSERT_EQ(argb.levels.size(), 3u);
    EXPECT_EQ(argb.levels[0], top);
    EXPECT_EQ(argb.levels[1], mip1);
    EXPECT_EQ(argb.levels[2], mip2);

    DecodedImage xrgb = DecodeOrFail(MakeDds(2, 1, "XRGB", {TexelBytes({B, E})}));
    EXPECT_EQ(xrgb.layout, ImageLayout::XRGB32);
    // B and E are stored with alpha 0x80 and 0x00; the XRGB layout sets every alpha byte to 0xFF.
    EXPECT_EQ(xrgb.levels[0], TexelBytes({B | 0xFF000000u, E | 0xFF000000u}));

    // 8x4 DXT1 is two blocks of 8 bytes; 4x4 DXT5 one block of 16.
    Bytes dxt1(16);
    // Distinct byte values make any reordering or truncation of the block data visible.
    for (std::size_t i = 0; i < dxt1.size(); ++i) dxt1[i] = static_cast<std::uint8_t>(i * 7);
    DecodedImage blocks = DecodeOrFail(MakeDds(8, 4, "DXT1", {dxt1}));
    EXPECT_EQ(blocks.layout, ImageLayout::DXT1);
    EXPECT_EQ(blocks.levels[0], dxt1);
    const Bytes dxt5(16, 0x5A);
    // DXT3 and DXT5 share the same sixteen bytes; for them only the reported layout is checked.
    EXPECT_EQ(DecodeOrFail(MakeDds(4, 4, "DXT5", {dxt5})).layout, ImageLayout::DXT5);
    EXPECT_EQ(DecodeOrFail(MakeDds(4, 4, "DXT3", {dxt5})).layout, ImageLayout::DXT3);
}

// JPEG is lossy: colours come back close to what was encoded at quality 100.
void ExpectClose(const DecodedImage& image, const Picture& expected, int tolerance) {
    ASSERT_EQ(image.width, expected.width);
    ASSERT_EQ(image.height, expected.height);
    // Comparison is byte by byte against the opaque picture, since the JPEG carries no alpha.
    const Bytes want = TexelBytes(Opaque(expected).texels);
    ASSERT_EQ(image.levels[0].size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_NEAR(image.levels[0][i], want[i], tolerance) << "byte " << i;
}

TEST(JpegDecoder, DecodesColourAndGreyToOpaqueTexels) {
    // Two flat 8x8 halves keep each JPEG block a single colour, which lets the test demand errors
    // of at most 3 per channel.
    Picture blocks{16, 8, {}};
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 16; ++x) blocks.texels.push_back(x < 8 ? 0xFFC03020 : 0xFF2040E0);
    DecodedImage colour = DecodeOrFail(EncodeJpeg(blocks));
    EXPECT_EQ(colour.fileKind, ImageFileKind::JPG);
    EXPECT_EQ(colour.layout, ImageLayout::XRGB32);
    ExpectClose(colour, blocks, 3);

    Picture grey{8, 8, std::vector<std::uint32_t>(64, 0xFF606060)};
    // The grey encoder reads only the blue byte, 0x60, which equals all three channels here.
    ExpectClose(DecodeOrFail(EncodeJpeg(grey, 100, true)), grey, 1);
}

TEST(PngDecoder, KeepsAlphaOnlyWhenTheFileHasIt) {
    DecodedImage withAlpha = DecodeOrFail(EncodePng(kColour, true));
    EXPECT_EQ(withAlpha.fileKind, ImageFileKind::PNG);
    EXPECT_EQ(withAlpha.layout, ImageLayout::ARGB32);
    ExpectTexels(withAlpha, kColour);

    DecodedImage opaque = DecodeOrFail(EncodePng(kColour, false));
    EXPECT_EQ(opaque.layout, ImageLayout::XRGB32);
    ExpectTexels(opaque, Opaque(kColour));
}

// Every proper prefix of a valid file must be refused, whatever the format.
TEST(ImageDecoders, RefuseEveryTruncation) {
    Picture gradient{8, 8, {}};
    // Even at i = 63 the product is 0xBE3CB9, below 0x01000000, so it never reaches the alpha
    // byte.
    for (unsigned i = 0; i < 64; ++i) gradient.texels.push_back(0xFF000000u | (i * 0x030507u));
    const std::pair<const char*, Bytes> files[] = {
        {"tga", MakeTga(kColour, {2, 32})},
        {"tga rle", MakeTga(kColour, {10, 24})},
        {"tga mapped", MakeTga(kColour, {1, 8})},
        {"bmp", MakeBmp(kColour, {24, true})},
        {"dib", MakeBmp(kColour, {8, false})},
        {"dds", MakeDds(2, 2, "ARGB", {TexelBytes({A, B, C, D}), TexelBytes({E})})},
        {"dds dxt", MakeDds(4, 4, "DXT1", {Bytes(8, 1)})},
        {"jpeg", EncodeJpeg(gradient, 90)},
        {"png", EncodePng(gradient, true)},
    };
    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        DecodedImage image;
        std::string error;
        // The full file must decode first, so a refused prefix cannot be blamed on a broken
        // fixture.
        ASSERT_TRUE(DecodeImage(file.data(), file.size(), image, error)) << error;
        // Lengths run from 0 to size minus one, so both the empty input and the file missing only
        // its last byte are tried.
        for (std::size_t length = 0; length < file.size(); ++length) {
            const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(DecodeImage(prefix.data(), prefix.size(), image, error))
                << "accepted the first " << length << " bytes";
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(ImageDecoders, RefuseHeadersThatLie) {
    struct Corruption {
        const char* name;
        Bytes file;
        // Offsets count from the file start: in the DDS fixtures, height is at 12 (set to
        // 0x10000), the mip count at 28, the last four-cc byte at 87 (DXT1 becomes DXT9) and the
        // second caps word at 112.
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    // TGA offsets follow MakeTga: image type at 2, map length at 5, width at 12 and bits at 16; a
    // map length of 1 leaves kColour's later indices past the map. BMP offsets with a file header:
    // pixel offset at 10, bits at 28 and compression at 30. Headerless: height at 8 and colour
    // count at 32, where 0x200 is written.
    const Corruption cases[] = {
        {"tga unknown image type", MakeTga(kColour, {2, 24}), 2, {4}},
        {"tga 20-bit pixels", MakeTga(kColour, {2, 24}), 16, {20}},
        {"tga huge width", MakeTga(kColour, {2, 24}), 12, {0xFF, 0xFF}},
        {"tga index past the colour map", MakeTga(kColour, {1, 8}), 5, {1, 0}},
        {"bmp 7-bit pixels", MakeBmp(kColour, {24, true}), 28, {7}},
        {"bmp run-length compression", MakeBmp(kColour, {8, true}), 30, {1}},
        {"bmp pixel offset past the end", MakeBmp(kColour, {24, true}), 10, {0xFF, 0xFF, 0, 0}},
        {"bmp palette bigger than 8 bits allow", MakeBmp(kColour, {8, false}), 32, {0, 2}},
        {"bmp height of INT_MIN", MakeBmp(kColour, {24, false}), 8, {0, 0, 0, 0x80}},
        {"dds cube map", MakeDds(4, 4, "DXT1", {Bytes(8)}), 112, {0, 2}},
        {"dds unknown four-cc", MakeDds(4, 4, "DXT1", {Bytes(8)}), 87, {'9'}},
        {"dds too many mip levels", MakeDds(4, 4, "DXT1", {Bytes(8), Bytes(8)}), 28, {9}},
        {"dds huge size", MakeDds(4, 4, "DXT1", {Bytes(8)}), 12, {0, 0, 1}},
        {"png bad checksum", EncodePng(kColour, true), 40, {0x00, 0x11, 0x22}},
    };
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.file;
        // Keeps the patch inside the fixture.
        ASSERT_LE(c.offset + c.bytes.size(), file.size());
        std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(c.offset));
        DecodedImage image;
        std::string error;
        EXPECT_FALSE(DecodeImage(file.data(), file.size(), image, error));
        // A refused file must leave no levels behind in the fresh image.
        EXPECT_TRUE(image.levels.empty());
    }
}

}  // namespace
