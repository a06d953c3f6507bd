#pragma once
// The CPU half of making a texture from a decoded image: choosing its size, levels and
// format from the caller's request, and preparing each level's texels for the device.
// Kept apart from the device so every rule can be checked without one.

#include <d3d9.h>

#include <cstdint>
#include <vector>

#include "Platform/d3dx/ImageTypes.h"

// What the caller asked for; the D3DX_DEFAULT / D3DX_FROM_FILE markers are resolved here.
struct TextureRequest {
    UINT width = 0;
    UINT height = 0;
    UINT mipLevels = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    DWORD filter = 0xFFFFFFFFu;
    DWORD mipFilter = 0xFFFFFFFFu;
    D3DCOLOR colorKey = 0;
};

struct TexturePlan {
    UINT width = 0;
    UINT height = 0;
    UINT levels = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // True when the image's compressed blocks go to the texture unchanged (no resize, same
    // format, every level present in the file).
    bool copyBlocks = false;
};

// The format a texture takes when the caller leaves it to the image.
D3DFORMAT FormatOfImage(const DecodedImage& image);
UINT FullMipChainLength(UINT width, UINT height);

// Resolves a request against an image and the device's largest texture side.
TexturePlan PlanTexture(const DecodedImage& image, const TextureRequest& request, UINT maxSide);

// 32-bit texels (0xAARRGGBB), rows top-down.
struct TexelPicture {
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint32_t> argb;
};

// One level of the image as 32-bit texels; compressed blocks are expanded.
TexelPicture ExpandLevel(const DecodedImage& image, unsigned level);
// Texels equal to the key (compared with their alpha) become transparent black.
void ApplyColorKey(TexelPicture& picture, D3DCOLOR key);
// A new size through the filter kind in the low byte of `filter` (D3DX_FILTER_*); NONE
// copies without scaling and leaves the rest transparent black.
TexelPicture Resample(const TexelPicture& source, UINT width, UINT height, DWORD filter);
// Writes the texels in `format` into rows `pitch` bytes apart. False for a format it cannot
// write.
bool WriteTexels(const TexelPicture& picture, D3DFORMAT format, void* bits, INT pitch);
bool IsWritableFormat(D3DFORMAT format);
// Copies one level's compressed blocks into rows of blocks `pitch` bytes apart.
bool CopyBlocks(const DecodedImage& image, unsigned level, void* bits, INT pitch);
