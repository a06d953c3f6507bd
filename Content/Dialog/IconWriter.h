#pragma once
// Icons in the layout of the store's icon kinds: each image a 16-colour device-independent
// bitmap of double height (colour rows, then a 1-bit transparency mask, bottom row first),
// and a group listing the images by size and id.

#include <cstdint>
#include <vector>

#include "Content/Art/Image.h"

using IconBytes = std::vector<std::uint8_t>;

// The picture reduced to `palette` (16 colours, 0xRRGGBB); pixels less than half covered
// become transparent.
IconBytes WriteIconImage(const art::Image& picture, const std::vector<std::uint32_t>& palette);

struct IconGroupEntry {
    int side;  // pixels, square
    std::uint32_t bytes;
    std::uint16_t id;
};
IconBytes WriteIconGroup(const std::vector<IconGroupEntry>& entries);

// An .ico file of the images (each as WriteIconImage wrote it, `sides[i]` pixels square), for
// a resource compiler to make the program's icon of.
IconBytes WriteIconFile(const std::vector<IconBytes>& images, const std::vector<int>& sides);
