#pragma once
// A decoded picture on the CPU, before it becomes a texture: 32-bit texels in the order
// blue, green, red, alpha (a little-endian 0xAARRGGBB word), rows top-down and tightly
// packed; block-compressed images keep their 4x4 blocks as stored, block rows top-down.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ImageLayout {
    ARGB32,  // alpha carries meaning
    XRGB32,  // alpha is always 255
    DXT1,
    DXT3,
    DXT5,
};

// Which file format the bytes were in (the order matches D3DXIMAGE_FILEFORMAT).
enum class ImageFileKind { BMP = 0, JPG = 1, TGA = 2, PNG = 3, DDS = 4, DIB = 6 };

// The largest side the decoders accept; also bounds what a lying header can make us allocate.
constexpr std::uint32_t kMaxImageSide = 8192;

struct DecodedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ImageLayout layout = ImageLayout::XRGB32;
    ImageFileKind fileKind = ImageFileKind::BMP;
    // levels[0] is the full-size image; a DDS file can bring its own smaller levels.
    std::vector<std::vector<std::uint8_t>> levels;
};

inline bool IsBlockCompressed(ImageLayout layout) {
    return layout == ImageLayout::DXT1 || layout == ImageLayout::DXT3 ||
           layout == ImageLayout::DXT5;
}

// Bytes of one 4x4 block: 8 for DXT1, 16 for DXT3/DXT5.
inline std::size_t BlockBytes(ImageLayout layout) {
    return layout == ImageLayout::DXT1 ? 8 : 16;
}

// Bytes that one level of `width` x `height` texels takes in `layout`.
inline std::size_t LevelBytes(ImageLayout layout, std::uint32_t width, std::uint32_t height) {
    if (IsBlockCompressed(layout)) {
        const std::size_t bw = (std::size_t{width} + 3) / 4;
        const std::size_t bh = (std::size_t{height} + 3) / 4;
        return (bw ? bw : 1) * (bh ? bh : 1) * BlockBytes(layout);
    }
    return std::size_t{width} * height * 4;
}

inline std::uint32_t MipExtent(std::uint32_t size, unsigned level) {
    const std::uint32_t s = size >> level;
    return s ? s : 1;
}
