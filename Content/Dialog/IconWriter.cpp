/*
 * Builds icon resources from painted pictures. WriteIconImage turns one picture into a 40-byte
 * bitmap header, a 16-entry colour table, 4-bit colour rows and a 1-bit mask. WriteIconGroup lists
 * such images by side and resource id. WriteIconFile packs them behind a directory that holds file
 * offsets. The group and file entries restate the 16 colours, one plane and 4 bits per pixel that
 * WriteIconImage writes, so they only describe images made by it.
 */
#include "Content/Dialog/IconWriter.h"

#include <limits>

#include "Content/Art/Encode.h"

namespace {

void U8(IconBytes& out, unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); }
void U16(IconBytes& out, unsigned v) {
    U8(out, v & 0xFF);
    U8(out, (v >> 8) & 0xFF);
}
void U32(IconBytes& out, std::uint32_t v) {
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}

// Picks the palette entry with the smallest squared RGB distance, weighting green 4, red 3 and
// blue 2. Ties keep the lower index, and an empty palette yields 0. For example, colour (240, 120,
// 48) matches 0xF07830 with distance 0.
unsigned Nearest(const art::Colour& c, const std::vector<std::uint32_t>& palette) {
    const int r = art::ToByte(c.r), g = art::ToByte(c.g), b = art::ToByte(c.b);
    unsigned best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (unsigned i = 0; i < palette.size(); ++i) {
        const int pr = int(palette[i] >> 16 & 0xFF), pg = int(palette[i] >> 8 & 0xFF),
                  pb = int(palette[i] & 0xFF);
        const long distance =
            long(r - pr) * (r - pr) * 3 + long(g - pg) * (g - pg) * 4 + long(b - pb) * (b - pb) * 2;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

}  // namespace

IconBytes WriteIconImage(const art::Image& picture, const std::vector<std::uint32_t>& palette) {
    const int width = picture.width(), height = picture.height();
    // Rows are padded to 32 bits. A 32-pixel-wide picture takes 16 colour bytes and 4 mask bytes
    // per row; a width of 16 takes 8 and 4.
    const std::size_t colourStride = (static_cast<std::size_t>(width) * 4 + 31) / 32 * 4;
    const std::size_t maskStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    IconBytes out;
    // The height is written doubled because the colour rows and the mask are stacked in one
    // bitmap.
    U32(out, 40);
    U32(out, static_cast<std::uint32_t>(width));
    U32(out, static_cast<std::uint32_t>(height * 2));
    U16(out, 1);
    U16(out, 4);
    U32(out, 0);
    // This is the size of the image data; for 32x32 it is (16 + 4) * 32 = 640 bytes.
    U32(out, static_cast<std::uint32_t>((colourStride + maskStride) * height));
    U32(out, 0);
    U32(out, 0);
    U32(out, 16);
    U32(out, 0);
    // Written little-endian, 0xRRGGBB lands as blue, green, red, zero, which is the colour table's
    // order. Entries past the palette's end are black.
    for (unsigned i = 0; i < 16; ++i) U32(out, i < palette.size() ? palette[i] & 0xFFFFFF : 0);

    IconBytes colours(colourStride * height, 0), mask(maskStride * height, 0);
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(height - 1 - y);  // bottom row first
        for (int x = 0; x < width; ++x) {
            const art::Colour& c = picture.at(x, y);
            // Transparent pixels take index 0 and set their mask bit.
            const bool transparent = c.a < 0.5f;
            const unsigned index = transparent ? 0 : Nearest(c, palette);
            // Even x fills the high nibble and odd x the low one, so x = 5 lands in the low four
            // bits of byte 2.
            colours[row * colourStride + x / 2] |=
                static_cast<std::uint8_t>(index << (x % 2 ? 0 : 4));
            if (transparent)
                mask[row * maskStride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    out.insert(out.end(), colours.begin(), colours.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

IconBytes WriteIconGroup(const std::vector<IconGroupEntry>& entries) {
    IconBytes out;
    U16(out, 0);
    U16(out, 1);
    U16(out, static_cast<unsigned>(entries.size()));
    for (const IconGroupEntry& e : entries) {
        // The side field is one byte, so a side of 256 or more is stored as 0.
        U8(out, e.side >= 256 ? 0 : unsigned(e.side));
        U8(out, e.side >= 256 ? 0 : unsigned(e.side));
        U8(out, 16);
        U8(out, 0);
        U16(out, 1);
        U16(out, 4);
        U32(out, e.bytes);
        U16(out, e.id);
    }
    return out;
}

IconBytes WriteIconFile(const std::vector<IconBytes>& images, const std::vector<int>& sides) {
    IconBytes out;
    // Mismatched lists give an empty result.
    if (images.size() != sides.size()) return out;
    // The directory is the group's layout with a file offset in place of each resource id.
    U16(out, 0);
    U16(out, 1);
    U16(out, static_cast<unsigned>(images.size()));
    // Images follow the 6-byte header and the 16-byte entries, so with two images the first starts
    // at offset 38.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        U8(out, sides[i] >= 256 ? 0 : unsigned(sides[i]));
        U8(out, sides[i] >= 256 ? 0 : unsigned(sides[i]));
        U8(out, 16);
        U8(out, 0);
        U16(out, 1);
        U16(out, 4);
        U32(out, static_cast<std::uint32_t>(images[i].size()));
        U32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const IconBytes& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}
