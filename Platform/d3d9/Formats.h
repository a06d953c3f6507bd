#pragma once
// How each surface format is laid out in memory and stored in OpenGL.

#include <cstddef>

#include "Platform/d3d9/Gl.h"
#include "Platform/d3d9/d3d9.h"

struct FormatInfo {
    D3DFORMAT format;
    bool compressed;    // 4x4 blocks of blockBytes each
    UINT bytesPerUnit;  // bytes per texel, or per 4x4 block when compressed
    GLenum internalFormat;
    GLenum uploadFormat;  // unused for compressed formats
    GLenum uploadType;
    bool opaque;      // no alpha channel: samples and reads give alpha 1
    bool renderable;  // can be a render target or back buffer
};

// Null for formats this layer does not store.
const FormatInfo* FindFormat(D3DFORMAT format);

// Bytes from one row (of texels, or of blocks when compressed) to the next.
UINT RowPitch(const FormatInfo& info, UINT width);
// Number of rows (of blocks when compressed) in a level of the given height.
UINT RowCount(const FormatInfo& info, UINT height);
std::size_t LevelBytes(const FormatInfo& info, UINT width, UINT height);

// Levels of a full chain down to 1x1.
UINT FullMipCount(UINT width, UINT height);

// How a depth-stencil format is stored: D16 as 16-bit depth alone, D24X8 as 24-bit depth,
// D24S8 (and anything else a device may be given) as 24-bit depth with 8 stencil bits.
struct DepthFormat {
    GLenum internalFormat;
    bool hasStencil;
};
DepthFormat DepthFormatOf(D3DFORMAT format);
