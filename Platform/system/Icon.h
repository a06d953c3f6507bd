#pragma once
// Icons of the store: an icon group (kind 14) lists images of the icon kind (3), each a
// device-independent bitmap of double height (colour rows, then a 1-bit transparency mask).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/system/Win32Types.h"

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // top row first, 0xAARRGGBB
};

// Decodes one icon image (1, 4, 8, 24 or 32 bits per pixel, uncompressed, at most 256 × 256).
bool DecodeIconImage(const void* data, std::size_t size, IconImage& image);

// The id of the largest image listed in an icon group, or 0 when the group is malformed.
WORD PickLargestIcon(const void* group, std::size_t size);
