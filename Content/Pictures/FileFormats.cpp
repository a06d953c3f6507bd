/*
 * Serialises an art::Image into two little-endian byte layouts: a bitmap with 24-bit pixels and a
 * DDS texture with 32-bit texels. Each encoder writes fixed header words through Put16/Put32, then
 * appends the pixels as bytes in blue, green, red order, converting channels with art::ToByte.
 */
#include "Content/Pictures/FileFormats.h"

#include <cstdint>

namespace pictures {

namespace {

// Writes the low 16 bits, low byte first; the casts drop any higher bits.
void Put16(art::Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The low half goes first, so 0x11223344 is written as 44 33 22 11.
void Put32(art::Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

}  // namespace

art::Bytes EncodeDib(const art::Image& image) {
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    // Rows are rounded up to a multiple of four bytes: width 5 gives 15 bytes, and (15 + 3) & ~3 =
    // 16, so each row gets one pad byte.
    const std::uint32_t stride = (width * 3 + 3) & ~3u;
    art::Bytes out;
    out.reserve(40 + stride * height);
    Put32(out, 40);          // header size
    Put32(out, width);
    Put32(out, height);      // positive: rows bottom-up
    Put16(out, 1);           // planes
    Put16(out, 24);          // bits a pixel
    Put32(out, 0);           // no compression
    Put32(out, stride * height);
    Put32(out, 2835);        // 72 dots an inch, in dots a metre
    Put32(out, 2835);
    Put32(out, 0);           // no palette
    Put32(out, 0);
    for (std::uint32_t row = 0; row < height; ++row) {
        // Output row 0 is the image's bottom row, as the positive height requires.
        const int y = static_cast<int>(height - 1 - row);
        for (std::uint32_t x = 0; x < width; ++x) {
            const art::Colour& c = image.at(static_cast<int>(x), y);
            out.push_back(art::ToByte(c.b));
            out.push_back(art::ToByte(c.g));
            out.push_back(art::ToByte(c.r));
        }
        // Adds no padding when width * 3 is already a multiple of four.
        for (std::uint32_t pad = width * 3; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

art::Bytes EncodeDdsArgb(const art::Image& image) {
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    art::Bytes out;
    out.reserve(128 + width * height * 4);
    Put32(out, 0x20534444);  // "DDS "
    Put32(out, 124);
    Put32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    Put32(out, height);
    Put32(out, width);
    Put32(out, width * 4);  // pitch
    Put32(out, 0);          // depth
    Put32(out, 0);          // mip levels: just the one
    // Eleven reserved header words.
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    Put32(out, 32);           // pixel format size
    Put32(out, 0x40 | 0x1);   // RGB with alpha
    Put32(out, 0);            // no four-character code
    Put32(out, 32);
    // Red, green, blue and alpha masks, which match the b, g, r, a byte order below when it is
    // read as a little-endian word.
    Put32(out, 0x00FF0000);
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, 0xFF000000);
    Put32(out, 0x1000);  // a texture
    // These four words close the header at 124 bytes after the four-byte magic.
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    // Rows need no padding, since each one is exactly width * 4 bytes, the pitch written above.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const art::Colour& c = image.at(static_cast<int>(x), static_cast<int>(y));
            out.push_back(art::ToByte(c.b));
            out.push_back(art::ToByte(c.g));
            out.push_back(art::ToByte(c.r));
            out.push_back(art::ToByte(c.a));
        }
    return out;
}

}  // namespace pictures
