// DirectDraw surface files: "DDS " and a 124-byte header, then the levels of one 2D
// texture. DXT1, DXT3 and DXT5 blocks are kept as stored; 32-bit A8R8G8B8 and X8R8G8B8
// texels are copied. Cube maps, volumes and other pixel formats are refused.

#include "Platform/d3dx/ImageDecoders.h"

namespace {

// These are the sizes the header and its pixel-format block must declare about themselves.
constexpr std::uint32_t kHeaderSize = 124, kPixelFormatSize = 32;
constexpr std::uint32_t kFlagMipMapCount = 0x20000;
constexpr std::uint32_t kPixelAlpha = 0x1, kPixelFourCC = 0x4, kPixelRgb = 0x40;
constexpr std::uint32_t kCaps2CubeMap = 0x200, kCaps2Volume = 0x200000;

// The first character goes into the low byte, so the value equals the four file bytes read as a
// little-endian word.
constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | (std::uint32_t(std::uint8_t(b)) << 8) |
           (std::uint32_t(std::uint8_t(c)) << 16) | (std::uint32_t(std::uint8_t(d)) << 24);
}

// This mirrors the 124-byte header field for field; data.read fills it straight from the bytes
// after the magic.
struct DdsHeader {
    std::uint32_t size, flags, height, width, pitchOrLinearSize, depth, mipMapCount;
    std::uint32_t reserved1[11];
    std::uint32_t pfSize, pfFlags, pfFourCC, pfBitCount, pfRed, pfGreen, pfBlue, pfAlpha;
    std::uint32_t caps, caps2, caps3, caps4, reserved2;
};
static_assert(sizeof(DdsHeader) == kHeaderSize);

bool PickLayout(const DdsHeader& h, ImageLayout& layout, std::string& error) {
    // A FourCC code takes priority: when the flag is set, the RGB masks are not looked at.
    if (h.pfFlags & kPixelFourCC) {
        if (h.pfFourCC == FourCC('D', 'X', 'T', '1')) layout = ImageLayout::DXT1;
        else if (h.pfFourCC == FourCC('D', 'X', 'T', '3')) layout = ImageLayout::DXT3;
        else if (h.pfFourCC == FourCC('D', 'X', 'T', '5')) layout = ImageLayout::DXT5;
        else {
            error = "DDS: unsupported compressed format";
            return false;
        }
        return true;
    }
    // Only the exact masks are accepted. They put blue in byte 0 of each little-endian texel,
    // which matches DecodedImage's blue, green, red, alpha order.
    const bool rgb32 = (h.pfFlags & kPixelRgb) && h.pfBitCount == 32 && h.pfRed == 0x00FF0000 &&
                       h.pfGreen == 0x0000FF00 && h.pfBlue == 0x000000FF;
    if (rgb32 && (h.pfFlags & kPixelAlpha) && h.pfAlpha == 0xFF000000u) {
        layout = ImageLayout::ARGB32;
        return true;
    }
    // Without the alpha flag, the alpha mask is ignored, and the fourth byte is overwritten below.
    if (rgb32 && !(h.pfFlags & kPixelAlpha)) {
        layout = ImageLayout::XRGB32;
        return true;
    }
    error = "DDS: unsupported pixel format";
    return false;
}

}  // namespace

bool DecodeDds(ByteCursor data, DecodedImage& out, std::string& error) {
    out = DecodedImage{};
    out.fileKind = ImageFileKind::DDS;
    std::uint32_t magic;
    DdsHeader h;
    // The magic is read and checked before the header, so a short or foreign block fails here.
    if (!data.read(magic) || magic != FourCC('D', 'D', 'S', ' ') || !data.read(h)) {
        error = "DDS: header is missing or cut short";
        return false;
    }
    if (h.size != kHeaderSize || h.pfSize != kPixelFormatSize) {
        error = "DDS: inconsistent header";
        return false;
    }
    if (h.caps2 & (kCaps2CubeMap | kCaps2Volume)) {
        error = "DDS: cube maps and volumes are not supported";
        return false;
    }
    // Bounding both sides by kMaxImageSide also bounds each level's allocation below.
    if (h.width == 0 || h.height == 0 || h.width > kMaxImageSide || h.height > kMaxImageSide) {
        error = "DDS: unsupported size";
        return false;
    }
    ImageLayout layout;
    if (!PickLayout(h, layout, error)) return false;

    // Levels beyond the 1x1 one cannot exist; a larger count is a broken header.
    unsigned fullChain = 1;
    while ((h.width >> fullChain) || (h.height >> fullChain)) ++fullChain;
    // The stored count is used only when its flag is set and it is nonzero. For 256x64 the full
    // chain is 9 levels (256, 128, ..., 1).
    const unsigned levels = (h.flags & kFlagMipMapCount) && h.mipMapCount > 0 ? h.mipMapCount : 1;
    if (levels > fullChain) {
        error = "DDS: more mip levels than the size allows";
        return false;
    }

    out.width = h.width;
    out.height = h.height;
    out.layout = layout;
    out.levels.resize(levels);
    for (unsigned level = 0; level < levels; ++level) {
        // A DXT1 level 2 of 256x64 is 64x16 texels, which is 16x4 blocks of 8 bytes, or 512 bytes.
        const std::size_t bytes = LevelBytes(layout, MipExtent(h.width, level), MipExtent(h.height, level));
        const std::uint8_t* p = data.peek(bytes);
        if (!p) {
            // Levels already copied are dropped, so a failure never leaves a partial image in out.
            out.levels.clear();
            error = "DDS: level " + std::to_string(level) + " is cut short";
            return false;
        }
        out.levels[level].assign(p, p + bytes);
        data.skip(bytes);
        // Byte 3 of each texel is alpha; X8R8G8B8 files may hold anything there, and XRGB32
        // promises 255.
        if (layout == ImageLayout::XRGB32)
            for (std::size_t i = 3; i < bytes; i += 4) out.levels[level][i] = 0xFF;
    }
    return true;
}
