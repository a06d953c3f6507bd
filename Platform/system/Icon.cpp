/*
 * Decodes uncompressed icon bitmaps into top-down 0xAARRGGBB pixels, and picks the widest image
 * listed in an icon group. DecodeIconImage reads the 40-byte info header, the palette for 8 bits
 * or fewer, then the colour rows and the 1-bit mask, and PixelAt turns one stored pixel into ARGB.
 * Rows are flipped because the bitmap stores its bottom row first. PickLargestIcon only walks the
 * group's directory and returns an id, which the caller looks up and then decodes.
 */
#include "Platform/system/Icon.h"

#include "Platform/common/ByteCursor.h"

namespace {

// The bitmap info header in file order; the static_assert checks that it has no padding, so one
// read fills it whole.
struct InfoHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t sizeImage;
    std::int32_t xPelsPerMeter;
    std::int32_t yPelsPerMeter;
    std::uint32_t colorsUsed;
    std::uint32_t colorsImportant;
};
static_assert(sizeof(InfoHeader) == 40);

// Caps each side, which also bounds the row sizes and the pixel buffer below.
constexpr int kMaxIconSide = 256;

// Rows are padded to whole 4-byte words: width 5 at 4 bits is 20 bits, giving (20+31)/32*4 = 4
// bytes; at 24 bits it is 120 bits, giving 16 bytes.
std::size_t RowBytes(int width, int bits) { return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4; }

// 32-bit pixels are stored B, G, R, A and keep their alpha; 24-bit pixels are B, G, R and are made
// opaque.
std::uint32_t PixelAt(const std::uint8_t* row, int x, int bits, const std::vector<std::uint32_t>& palette,
                      bool& ok) {
    switch (bits) {
        case 32: return std::uint32_t(row[x * 4]) | std::uint32_t(row[x * 4 + 1]) << 8 |
                        std::uint32_t(row[x * 4 + 2]) << 16 | std::uint32_t(row[x * 4 + 3]) << 24;
        case 24: return 0xFF000000u | std::uint32_t(row[x * 3]) | std::uint32_t(row[x * 3 + 1]) << 8 |
                        std::uint32_t(row[x * 3 + 2]) << 16;
        default: {
            // Packed indices keep the leftmost pixel in the high bits: at 4 bits, x = 3 is in byte
            // 1 with shift (2-1-1)*4 = 0, so it is the low nibble.
            const int perByte = 8 / bits;
            const int shift = (perByte - 1 - x % perByte) * bits;
            const std::size_t index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
            // An index past the palette read from the file marks the whole decode failed through
            // ok, but still returns 0 so the loop can finish.
            if (index >= palette.size()) {
                ok = false;
                return 0;
            }
            return palette[index];
        }
    }
}

}  // namespace

bool DecodeIconImage(const void* data, std::size_t size, IconImage& image) {
    ByteCursor cursor(data, size);
    InfoHeader header{};
    // Only the first 40 header bytes are read; a larger size field is accepted, and any
    // compression other than 0 is refused.
    if (!cursor.read(header) || header.size < sizeof(InfoHeader) || header.compression != 0) return false;
    const int bits = header.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    const int width = header.width;
    // The stored height covers colour and mask rows, so it must be even: 64 means a 32-row image.
    if (width <= 0 || width > kMaxIconSide || header.height <= 0 || header.height % 2 != 0 ||
        header.height / 2 > kMaxIconSide) {
        return false;
    }
    const int height = header.height / 2;
    if (!cursor.seek(header.size)) return false;

    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        // colorsUsed 0 means a full palette (16 entries at 4 bits), and more than 1 << bits
        // entries are refused; each four-byte entry gets opaque alpha in its top byte.
        const std::uint32_t entries = header.colorsUsed ? header.colorsUsed : (1u << bits);
        if (entries > (1u << bits)) return false;
        for (std::uint32_t i = 0; i < entries; ++i) {
            std::uint32_t bgrx = 0;
            if (!cursor.read(bgrx)) return false;
            palette.push_back(0xFF000000u | (bgrx & 0x00FFFFFFu));
        }
    }

    const std::size_t colourStride = RowBytes(width, bits);
    const std::size_t maskStride = RowBytes(width, 1);
    // Takes the colour rows as a window at the current offset, then skips past them so the mask
    // window starts right after.
    const auto colours = cursor.window(cursor.offset(), colourStride * height);
    if (!colours || !cursor.skip(colourStride * height)) return false;
    // 32-bit images carry their own alpha; the mask is optional for them.
    const auto mask = cursor.window(cursor.offset(), maskStride * height);
    // Missing mask rows fail every depth except 32; a 32-bit image relies on its own alpha and
    // never applies the mask.
    if (!mask && bits != 32) return false;

    image.width = width;
    image.height = height;
    image.argb.assign(static_cast<std::size_t>(width) * height, 0);
    bool ok = true;
    for (int y = 0; y < height; ++y) {
        const int sourceRow = height - 1 - y;  // bitmaps are stored bottom row first
        const std::uint8_t* row = colours->data() + colourStride * sourceRow;
        const std::uint8_t* maskRow = mask ? mask->data() + maskStride * sourceRow : nullptr;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = PixelAt(row, x, bits, palette, ok);
            // A set mask bit makes the pixel transparent black; the mask's first pixel is its high
            // bit, so x = 9 tests bit 6 of byte 1.
            if (maskRow && bits != 32 && (maskRow[x / 8] >> (7 - x % 8) & 1)) pixel = 0;
            image.argb[static_cast<std::size_t>(y) * width + x] = pixel;
        }
    }
    // False when any palette index was out of range, even though image has already been filled.
    return ok;
}

WORD PickLargestIcon(const void* group, std::size_t size) {
    ByteCursor cursor(group, size);
    std::uint16_t reserved = 0, type = 0, count = 0;
    // The group header is reserved 0 and type 1, followed by count entries of 14 bytes each.
    if (!cursor.read(reserved) || !cursor.read(type) || !cursor.read(count) || reserved != 0 || type != 1) return 0;
    WORD best = 0;
    int bestSide = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint8_t width = 0, height = 0, colours = 0, pad = 0;
        std::uint16_t planes = 0, bitCount = 0, id = 0;
        std::uint32_t bytes = 0;
        if (!cursor.read(width) || !cursor.read(height) || !cursor.read(colours) || !cursor.read(pad) ||
            !cursor.read(planes) || !cursor.read(bitCount) || !cursor.read(bytes) || !cursor.read(id)) {
            return 0;
        }
        // A width byte of 0 stands for 256; only width is compared, and on a tie the earlier entry
        // is kept.
        const int side = width == 0 ? 256 : width;
        if (side > bestSide) {
            bestSide = side;
            best = id;
        }
    }
    // Also 0 when the group lists no entries.
    return best;
}
