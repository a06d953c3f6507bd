#pragma once
// Block-compressed texels decoded to A8R8G8B8, for drivers without S3TC.

#include <d3d9.h>

#include <cstdint>
#include <vector>

// blocks holds ceil(width / 4) * ceil(height / 4) blocks of the format (DXT1, DXT3 or DXT5).
std::vector<std::uint32_t> DecodeDxt(D3DFORMAT format, const BYTE* blocks, UINT width, UINT height);
