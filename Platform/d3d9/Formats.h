#pragma once
// How each surface format is laid out in memory and stored in OpenGL.

#include <d3d9.h>

#include <cstddef>
#include <vector>

#include "Platform/d3d9/Gl.h"

// How texels are rearranged for OpenGL ES, which has no BGRA and packs its 16-bit formats
// with red in the top bits and alpha in the lowest.
enum class EsRepack {
    None,
    SwapRedBlue,      // B, G, R, A bytes to R, G, B, A
    DropAlpha,        // B, G, R, X bytes to R, G, B
    Argb1555,         // A1 R5 G5 B5 to R5 G5 B5 A1
    Xrgb1555,         // the same with the unused bit made opaque
    Argb4444,         // A4 R4 G4 B4 to R4 G4 B4 A4
};

// The format's storage in OpenGL ES: internal format, upload format and type, repacking.
struct EsStorage {
    GLenum internalFormat;
    GLenum uploadFormat;
    GLenum uploadType;
    EsRepack repack;
    UINT bytesPerTexel;  // after repacking
};

struct FormatInfo {
    D3DFORMAT format;
    bool compressed;    // 4x4 blocks of blockBytes each
    UINT bytesPerUnit;  // bytes per texel, or per 4x4 block when compressed
    GLenum internalFormat;
    GLenum uploadFormat;  // unused for compressed formats
    GLenum uploadType;
    bool opaque;      // no alpha channel: samples and reads give alpha 1
    bool renderable;  // can be a render target or back buffer
    EsStorage es;     // compressed formats: the decoded texels' storage
};

// Null for formats this layer does not store.
const FormatInfo* FindFormat(D3DFORMAT format);

// Rearranges texels (in the Direct3D layout, tightly packed) for their ES upload.
std::vector<BYTE> RepackForEs(const EsStorage& storage, const BYTE* texels, std::size_t count);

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
