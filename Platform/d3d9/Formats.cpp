/*
 * Describes each supported Direct3D surface format for OpenGL and OpenGL ES and sizes its mip
 * levels. kFormats pairs each format with its desktop storage and its ES storage, and FindFormat
 * returns a pointer into that static table. RepackForEs rewrites texels for the ES upload.
 * RowPitch, RowCount and LevelBytes count bytes in rows of texels or in rows of 4x4 blocks.
 */
#include "Platform/d3d9/Formats.h"

#include <cstdint>
#include <cstring>

namespace {

// The 32-bit formats are B, G, R, A bytes in memory; OpenGL reads them as BGRA bytes.
// ES keeps the same internal formats where it has them (the render targets' must match for
// the multisample resolve); X1R5G5B5 becomes RGB5_A1 with the alpha bit set.
constexpr EsStorage kEsRgba8{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, EsRepack::SwapRedBlue, 4};
// FindFormat searches in order and returns the first match, so a format should appear only once.
const FormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, false, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false, true, kEsRgba8},
    {D3DFMT_X8R8G8B8, false, 4, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, true, true,
     {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, EsRepack::DropAlpha, 3}},
    {D3DFMT_R5G6B5, false, 2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true, true,
     {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, EsRepack::None, 2}},
    {D3DFMT_A1R5G5B5, false, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, false,
     {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, EsRepack::Argb1555, 2}},
    {D3DFMT_X1R5G5B5, false, 2, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true, false,
     {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, EsRepack::Xrgb1555, 2}},
    {D3DFMT_A4R4G4B4, false, 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false, false,
     {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, EsRepack::Argb4444, 2}},
    {D3DFMT_DXT1, true, 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, false, false, kEsRgba8},
    {D3DFMT_DXT3, true, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, false, false, kEsRgba8},
    {D3DFMT_DXT5, true, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, false, false, kEsRgba8},
};

// Little-endian 16-bit read and write, independent of the host byte order.
std::uint16_t Load16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Store16(BYTE* p, unsigned value) {
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
}

}  // namespace

std::vector<BYTE> RepackForEs(const EsStorage& storage, const BYTE* texels, std::size_t count) {
    // count is in texels; the output uses the ES size per texel, so DropAlpha turns 4 input bytes
    // into 3.
    std::vector<BYTE> out(count * storage.bytesPerTexel);
    BYTE* o = out.data();
    for (std::size_t i = 0; i < count; ++i) {
        switch (storage.repack) {
            case EsRepack::None:
                std::memcpy(o + i * storage.bytesPerTexel, texels + i * storage.bytesPerTexel,
                            storage.bytesPerTexel);
                break;
            case EsRepack::SwapRedBlue:
                o[i * 4 + 0] = texels[i * 4 + 2];
                o[i * 4 + 1] = texels[i * 4 + 1];
                o[i * 4 + 2] = texels[i * 4 + 0];
                o[i * 4 + 3] = texels[i * 4 + 3];
                break;
            case EsRepack::DropAlpha:
                o[i * 3 + 0] = texels[i * 4 + 2];
                o[i * 3 + 1] = texels[i * 4 + 1];
                o[i * 3 + 2] = texels[i * 4 + 0];
                break;
            case EsRepack::Argb1555: {
                const unsigned v = Load16(texels + i * 2);
                // Rotates the 16 bits left by one; Store16 drops bit 16, so 0xFC00 (alpha 1, full
                // red) becomes 0xF801.
                Store16(o + i * 2, (v << 1) | (v >> 15));
                break;
            }
            case EsRepack::Xrgb1555:
                // Shifts out the unused top bit and sets the alpha bit, so 0x7C00 becomes 0xF801.
                Store16(o + i * 2, (static_cast<unsigned>(Load16(texels + i * 2)) << 1) | 1u);
                break;
            case EsRepack::Argb4444: {
                const unsigned v = Load16(texels + i * 2);
                // Rotates left by four, which moves alpha to the low nibble: 0xF123 becomes
                // 0x123F.
                Store16(o + i * 2, (v << 4) | (v >> 12));
                break;
            }
        }
    }
    return out;
}

const FormatInfo* FindFormat(D3DFORMAT format) {
    for (const FormatInfo& info : kFormats)
        if (info.format == format) return &info;
    return nullptr;
}

UINT RowPitch(const FormatInfo& info, UINT width) {
    // Compressed rows are rows of blocks: a DXT1 level 5 texels wide has 2 blocks of 8 bytes,
    // which is 16 bytes per row.
    if (info.compressed) return ((width + 3) / 4) * info.bytesPerUnit;
    return width * info.bytesPerUnit;
}

UINT RowCount(const FormatInfo& info, UINT height) {
    return info.compressed ? (height + 3) / 4 : height;
}

std::size_t LevelBytes(const FormatInfo& info, UINT width, UINT height) {
    // A 5x5 DXT1 level has 16 bytes per row times 2 block rows, which is 32 bytes.
    return static_cast<std::size_t>(RowPitch(info, width)) * RowCount(info, height);
}

UINT FullMipCount(UINT width, UINT height) {
    UINT levels = 1;
    // Halves each side, clamped at 1, until both sides reach 1, so 256x64 gives 9 levels; a zero
    // side counts as 1, so 0x0 gives 1.
    while (width > 1 || height > 1) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}

DepthFormat DepthFormatOf(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_D16:
            return {GL_DEPTH_COMPONENT16, false};
        case D3DFMT_D24X8:
            return {GL_DEPTH_COMPONENT24, false};
        default:
            return {GL_DEPTH24_STENCIL8, true};
    }
}
