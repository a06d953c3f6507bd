// Windows bitmaps: a file with its 14-byte "BM" header, or a device-independent bitmap
// that starts with its information header (40 bytes or a later, longer version). Palette
// images of 1, 4 and 8 bits, 16-bit (5-5-5 or bit fields), 24-bit and 32-bit (plain or
// bit fields); rows bottom-up, or top-down when the height is negative. Run-length
// compressed bitmaps are refused.

#include <bit>
#include <cstdlib>
#include <cstring>
#include <cstdint>

#include "Platform/d3dx/ImageDecoders.h"

namespace {

// Compression codes accepted; any other, run-length ones included, fails Validate.
constexpr std::uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

struct InfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
};

// Reads the 40-byte base header; the fields the decoder does not use go into locals and are
// dropped.
bool ReadInfoHeader(ByteCursor& data, InfoHeader& h, std::string& error) {
    const std::size_t start = data.offset();
    std::uint32_t sizeImage, xPerMetre, yPerMetre, important;
    if (!data.read(h.size) || h.size < 40 || !data.read(h.width) || !data.read(h.height) ||
        !data.read(h.planes) || !data.read(h.bitCount) || !data.read(h.compression) ||
        !data.read(sizeImage) || !data.read(xPerMetre) || !data.read(yPerMetre) ||
        !data.read(h.coloursUsed) || !data.read(important)) {
        error = "BMP: information header is missing or cut short";
        return false;
    }
    const bool bitFields = h.compression == kBitFields || h.compression == kAlphaBitFields;
    if (h.size >= 52 || bitFields) {
        // Masks sit inside a longer header, or just after a 40-byte one.
        const unsigned count = h.size >= 56 || h.compression == kAlphaBitFields ? 4 : 3;
        for (unsigned i = 0; i < count; ++i)
            if (!data.read(h.masks[i])) {
                error = "BMP: colour masks are cut short";
                return false;
            }
    }
    // A 40-byte header is not seeked, so the cursor stays after any masks read past it and the
    // palette is read from there.
    if (h.size > 40 && !data.seek(start + h.size)) {
        error = "BMP: information header is cut short";
        return false;
    }
    if (!bitFields) {
        // Without bit fields, 16-bit means 5-5-5 and the longer headers' masks do not apply.
        h.masks[0] = h.masks[1] = h.masks[2] = h.masks[3] = 0;
        // Plain 32-bit pixels are decoded without masks in DecodeRow, so only 16-bit needs
        // defaults.
        if (h.bitCount == 16) {
            h.masks[0] = 0x7C00;
            h.masks[1] = 0x03E0;
            h.masks[2] = 0x001F;
        }
    }
    return true;
}

bool Validate(const InfoHeader& h, std::string& error) {
    const unsigned bits = h.bitCount;
    const bool rgbOk = h.compression == kRgb &&
                       (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool fieldsOk = (h.compression == kBitFields || h.compression == kAlphaBitFields) &&
                          (bits == 16 || bits == 32);
    if (!rgbOk && !fieldsOk) {
        error = "BMP: unsupported bit count or compression";
        return false;
    }
    // INT32_MIN is refused because std::abs cannot negate it; a negative height is otherwise
    // allowed and marks top-down rows.
    if (h.planes != 1 || h.width <= 0 || h.height == 0 || h.height == INT32_MIN ||
        h.width > static_cast<std::int32_t>(kMaxImageSide) ||
        std::abs(h.height) > static_cast<std::int32_t>(kMaxImageSide)) {
        error = "BMP: unsupported size";
        return false;
    }
    // coloursUsed may be smaller than the full palette but not larger.
    if (bits <= 8 && h.coloursUsed > (1u << bits)) {
        error = "BMP: palette larger than the bit count allows";
        return false;
    }
    return true;
}

// One channel selected by a mask, scaled to 8 bits; an empty mask gives `empty`.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask, std::uint32_t empty) {
    if (mask == 0) return empty;
    const int shift = std::countr_zero(mask);
    // 64-bit arithmetic keeps value * 255 from overflowing for a full 32-bit mask.
    const std::uint64_t largest = std::uint64_t{mask} >> shift;
    const std::uint64_t value = (pixel & mask) >> shift;
    // Rounded scaling: mask 0x7C00 gives shift 10 and largest 31, so 31 maps to 255 and 16 maps to
    // (4080 + 15) / 31 = 132.
    return static_cast<std::uint32_t>((value * 255 + largest / 2) / largest);
}

std::uint32_t FromMasks(std::uint32_t pixel, const std::uint32_t (&masks)[4]) {
    // Packs an ARGB word; a missing alpha mask gives opaque 255.
    return (Channel(pixel, masks[3], 255) << 24) | (Channel(pixel, masks[0], 0) << 16) |
           (Channel(pixel, masks[1], 0) << 8) | Channel(pixel, masks[2], 0);
}

// One row of stored pixels into BGRA words.
bool DecodeRow(const std::uint8_t* row, const InfoHeader& h,
               const std::vector<std::uint32_t>& palette, std::uint32_t* target,
               std::string& error) {
    const unsigned bits = h.bitCount;
    for (std::int32_t x = 0; x < h.width; ++x) {
        std::uint32_t colour;
        if (bits <= 8) {
            const std::size_t bitOffset = std::size_t(x) * bits;
            // Indices are packed most significant first: with 4 bits, x 0 takes the high nibble
            // (shift 4) and x 1 the low one (shift 0).
            const unsigned shift = 8 - bits - (bitOffset & 7);
            const unsigned index = (row[bitOffset / 8] >> shift) & ((1u << bits) - 1);
            // Only reachable when coloursUsed is below 1 << bits.
            if (index >= palette.size()) {
                error = "BMP: colour index outside the palette";
                return false;
            }
            colour = palette[index];
        } else if (bits == 16) {
            colour = FromMasks(row[x * 2] | (row[x * 2 + 1] << 8), h.masks);
        } else if (bits == 24) {
            const std::uint8_t* p = row + x * 3;
            // Stored blue, green, red; always opaque.
            colour = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
        } else {
            const std::uint8_t* p = row + x * 4;
            const std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
            // Plain 32-bit ignores the fourth byte and sets alpha to 255.
            colour = h.compression == kRgb ? (0xFF000000u | (v & 0xFFFFFFu)) : FromMasks(v, h.masks);
        }
        target[x] = colour;
    }
    return true;
}

}  // namespace

bool DecodeBmp(ByteCursor data, DecodedImage& out, std::string& error) {
    // Reset first, so a failure never leaves fields from an earlier image.
    out = DecodedImage{};
    // Kept at the start so that pixel offsets and the pixel window are counted from the beginning
    // of the data.
    const ByteCursor whole = data;
    std::optional<std::uint32_t> pixelOffset;
    const std::uint8_t* magic = data.peek(2);
    if (magic && magic[0] == 'B' && magic[1] == 'M') {
        out.fileKind = ImageFileKind::BMP;
        std::uint32_t offset;
        // The magic, file size and reserved words take 10 bytes, and the pixel offset follows
        // them.
        if (!data.skip(10) || !data.read(offset)) {
            error = "BMP: file header is cut short";
            return false;
        }
        pixelOffset = offset;
    } else {
        out.fileKind = ImageFileKind::DIB;
    }

    InfoHeader h;
    if (!ReadInfoHeader(data, h, error) || !Validate(h, error)) return false;

    std::vector<std::uint32_t> palette;
    if (h.bitCount <= 8) {
        // Palette entries are stored blue, green, red and a spare byte, which is replaced by
        // opaque alpha.
        palette.resize(h.coloursUsed ? h.coloursUsed : (1u << h.bitCount));
        for (auto& entry : palette) {
            std::uint32_t bgrx;
            if (!data.read(bgrx)) {
                error = "BMP: palette is cut short";
                return false;
            }
            entry = 0xFF000000u | (bgrx & 0xFFFFFFu);
        }
    }
    // A file says where its pixels start; a headerless bitmap has them after the palette.
    if (pixelOffset && !data.seek(*pixelOffset)) {
        error = "BMP: pixel offset lies outside the file";
        return false;
    }

    const std::size_t width = static_cast<std::size_t>(h.width);
    const std::size_t height = static_cast<std::size_t>(std::abs(h.height));
    // Rows are padded to 4 bytes: 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12 bytes.
    const std::size_t stride = (width * h.bitCount + 31) / 32 * 4;
    // The product is taken in 64 bits so a large stride times height cannot wrap.
    const auto pixels = whole.window(data.offset(), std::uint64_t{stride} * height);
    if (!pixels) {
        error = "BMP: pixel data is cut short";
        return false;
    }

    out.width = static_cast<std::uint32_t>(width);
    out.height = static_cast<std::uint32_t>(height);
    // Only bit-field images with an alpha mask claim alpha.
    out.layout = (h.compression != kRgb && h.masks[3] != 0) ? ImageLayout::ARGB32 : ImageLayout::XRGB32;
    out.levels.assign(1, std::vector<std::uint8_t>(width * height * 4));
    std::vector<std::uint32_t> row(width);
    const bool bottomUp = h.height > 0;
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* stored = pixels->data() + y * stride;
        if (!DecodeRow(stored, h, palette, row.data(), error)) {
            out.levels.clear();
            return false;
        }
        // Bottom-up files store the last row first, so stored row 0 lands in the final target row.
        const std::size_t targetRow = bottomUp ? height - 1 - y : y;
        std::memcpy(out.levels[0].data() + targetRow * width * 4, row.data(), width * 4);
    }
    return true;
}
