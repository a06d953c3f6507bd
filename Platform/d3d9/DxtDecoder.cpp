/*
 * Expands DXT1, DXT3 and DXT5 blocks into 32-bit A8R8G8B8 texels. DecodeDxt walks the blocks row
 * by row and takes each block's sixteen colours from DecodeColours. For DXT3 and DXT5 it then lets
 * ExplicitAlpha or InterpolatedAlpha replace the top byte, and finally copies the texels that lie
 * inside the image to the output.
 */
#include "Platform/d3d9/DxtDecoder.h"

namespace {

// Scales each channel to 0..255 with rounding: red 16 of 31 gives (16*255+15)/31 = 132.
std::uint32_t Expand565(std::uint16_t c) {
    const std::uint32_t r = (c >> 11) & 31u, g = (c >> 5) & 63u, b = c & 31u;
    return ((r * 255 + 15) / 31) << 16 | ((g * 255 + 31) / 63) << 8 | ((b * 255 + 15) / 31);
}

// Averages only the bytes at shifts 0, 8 and 16 and leaves the top byte zero, so callers OR alpha
// into it; weights 2 and 1 over 3 on 255 and 0 give 170.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, unsigned wa, unsigned wb, unsigned total) {
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t ca = (a >> shift) & 0xFFu, cb = (b >> shift) & 0xFFu;
        result |= ((ca * wa + cb * wb) / total) << shift;
    }
    return result;
}

// The 4x4 colours of one colour block; opaque4 forces the four-colour mode (DXT3/5).
void DecodeColours(const BYTE* block, bool opaque4, std::uint32_t out[16]) {
    const auto c0 = static_cast<std::uint16_t>(block[0] | block[1] << 8);
    const auto c1 = static_cast<std::uint16_t>(block[2] | block[3] << 8);
    std::uint32_t palette[4] = {Expand565(c0) | 0xFF000000u, Expand565(c1) | 0xFF000000u, 0, 0};
    // c0 and c1 compare as 16-bit numbers; in DXT1 with c0 <= c1, index 3 becomes transparent.
    if (opaque4 || c0 > c1) {
        palette[2] = Mix(palette[0], palette[1], 2, 1, 3) | 0xFF000000u;
        palette[3] = Mix(palette[0], palette[1], 1, 2, 3) | 0xFF000000u;
    } else {
        palette[2] = Mix(palette[0], palette[1], 1, 1, 2) | 0xFF000000u;
        palette[3] = 0;  // transparent black
    }
    const std::uint32_t bits =
        block[4] | block[5] << 8 | block[6] << 16 | static_cast<std::uint32_t>(block[7]) << 24;
    // Two bits per texel, with texel 0 in the lowest bits, in row-major order within the block.
    for (int i = 0; i < 16; ++i) out[i] = palette[(bits >> (2 * i)) & 3u];
}

void ExplicitAlpha(const BYTE* block, std::uint32_t texels[16]) {
    for (int i = 0; i < 16; ++i) {
        // Even texels take the low nibble of byte i/2 and odd ones the high nibble; times 17 maps
        // 15 to 255.
        const std::uint32_t nibble = (block[i / 2] >> ((i % 2) * 4)) & 15u;
        texels[i] = (texels[i] & 0x00FFFFFFu) | (nibble * 17) << 24;
    }
}

void InterpolatedAlpha(const BYTE* block, std::uint32_t texels[16]) {
    const unsigned a0 = block[0], a1 = block[1];
    unsigned palette[8] = {a0, a1};
    // When a0 > a1 there are six values between them, e.g. 255 and 0 give 218 at index 2;
    // otherwise four, plus 0 and 255 at indexes 6 and 7.
    if (a0 > a1) {
        for (unsigned i = 1; i < 7; ++i) palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (unsigned i = 1; i < 5; ++i) palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        texels[i] = (texels[i] & 0x00FFFFFFu) | palette[(bits >> (3 * i)) & 7u] << 24;
}

}  // namespace

std::vector<std::uint32_t> DecodeDxt(D3DFORMAT format, const BYTE* blocks, UINT width,
                                     UINT height) {
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * height);
    const UINT blockBytes = format == D3DFMT_DXT1 ? 8u : 16u;
    const UINT blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
    for (UINT by = 0; by < blocksHigh; ++by) {
        for (UINT bx = 0; bx < blocksWide; ++bx) {
            const BYTE* block =
                blocks + (static_cast<std::size_t>(by) * blocksWide + bx) * blockBytes;
            std::uint32_t decoded[16];
            if (format == D3DFMT_DXT1) {
                DecodeColours(block, false, decoded);
            } else {
                // Alpha takes bytes 0 to 7 and colour takes bytes 8 to 15; any format other than
                // DXT1 and DXT3 is read as DXT5.
                DecodeColours(block + 8, true, decoded);
                if (format == D3DFMT_DXT3)
                    ExplicitAlpha(block, decoded);
                else
                    InterpolatedAlpha(block, decoded);
            }
            for (UINT i = 0; i < 16; ++i) {
                const UINT x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Edge blocks are decoded whole; a width of 6 gives 2 blocks across, and columns 6
                // and 7 are dropped.
                if (x < width && y < height)
                    texels[static_cast<std::size_t>(y) * width + x] = decoded[i];
            }
        }
    }
    return texels;
}
