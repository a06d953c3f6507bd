#include "Platform/d3d9/Formats.h"

namespace {

// The 32-bit formats are B, G, R, A bytes in memory; OpenGL reads them as BGRA bytes.
const FormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, false, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false, true},
    {D3DFMT_X8R8G8B8, false, 4, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, true, true},
    {D3DFMT_R5G6B5, false, 2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true, true},
    {D3DFMT_A1R5G5B5, false, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, false},
    {D3DFMT_X1R5G5B5, false, 2, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true, false},
    {D3DFMT_A4R4G4B4, false, 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false, false},
    {D3DFMT_DXT1, true, 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, false, false},
    {D3DFMT_DXT3, true, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, false, false},
    {D3DFMT_DXT5, true, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, false, false},
};

}  // namespace

const FormatInfo* FindFormat(D3DFORMAT format) {
    for (const FormatInfo& info : kFormats)
        if (info.format == format) return &info;
    return nullptr;
}

UINT RowPitch(const FormatInfo& info, UINT width) {
    if (info.compressed) return ((width + 3) / 4) * info.bytesPerUnit;
    return width * info.bytesPerUnit;
}

UINT RowCount(const FormatInfo& info, UINT height) {
    return info.compressed ? (height + 3) / 4 : height;
}

std::size_t LevelBytes(const FormatInfo& info, UINT width, UINT height) {
    return static_cast<std::size_t>(RowPitch(info, width)) * RowCount(info, height);
}

UINT FullMipCount(UINT width, UINT height) {
    UINT levels = 1;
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
