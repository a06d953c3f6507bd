// Truevision TGA: colour-mapped (8-bit indices), true-colour (15/16/24/32-bit) and grey
// (8-bit) images, plain or run-length encoded, stored from the bottom or the top row and
// from either side. The file has no signature, so the header is checked field by field.

#include <array>

#include "Platform/d3dx/ImageDecoders.h"

namespace {

// Header fields in the order they are read; the x and y origins that sit between the map entry
// size and the width are read but not kept.
struct TgaHeader {
    std::uint8_t idLength;
    std::uint8_t colourMapType;
    std::uint8_t imageType;
    std::uint16_t mapFirst;
    std::uint16_t mapLength;
    std::uint8_t mapEntryBits;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t bitsPerPixel;
    std::uint8_t descriptor;
};

// The fields are read one after another in file order, 18 bytes in all. The chain stops at the
// first read that fails, so on false `h` may be only partly filled.
bool ReadHeader(ByteCursor& data, TgaHeader& h) {
    std::uint16_t xOrigin, yOrigin;
    return data.read(h.idLength) && data.read(h.colourMapType) && data.read(h.imageType) &&
           data.read(h.mapFirst) && data.read(h.mapLength) && data.read(h.mapEntryBits) &&
           data.read(xOrigin) && data.read(yOrigin) && data.read(h.width) &&
           data.read(h.height) && data.read(h.bitsPerPixel) && data.read(h.descriptor);
}

enum class Kind { ColourMapped, TrueColour, Grey };

struct Layout {
    Kind kind;
    bool rle;
};

// Image types 1, 2 and 3 are colour-mapped, true-colour and grey, and bit 3 adds run-length
// encoding. The mask rejects any other bit, bit 2 included: type 10 (8 | 2) is run-length
// true-colour, while type 4 or 11 is refused.
bool Classify(const TgaHeader& h, Layout& layout, std::string& error) {
    const unsigned baseType = h.imageType & 7u;
    layout.rle = (h.imageType & 8u) != 0;
    if ((h.imageType & ~0xBu) != 0 || baseType == 0 || baseType > 3) {
        error = "TGA: unsupported image type " + std::to_string(h.imageType);
        return false;
    }
    layout.kind = baseType == 1 ? Kind::ColourMapped : baseType == 2 ? Kind::TrueColour : Kind::Grey;
    const unsigned bpp = h.bitsPerPixel;
    const bool bppOk = layout.kind == Kind::TrueColour
                           ? (bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32)
                           : bpp == 8;
    // A colour-mapped image must carry a non-empty map with 15/16/24/32-bit entries. Other kinds
    // may have a map type of 0 or 1, and ReadPalette steps over the map.
    const bool mapOk = layout.kind == Kind::ColourMapped
                           ? h.colourMapType == 1 && h.mapLength > 0 &&
                                 (h.mapEntryBits == 15 || h.mapEntryBits == 16 ||
                                  h.mapEntryBits == 24 || h.mapEntryBits == 32)
                           : h.colourMapType <= 1;
    // Descriptor bits 6 and 7 must be clear. Bits 4 and 5 give the stored order, and the low
    // nibble gives the alpha bit count.
    if (!bppOk || !mapOk || h.width == 0 || h.height == 0 || (h.descriptor & 0xC0) != 0) {
        error = "TGA: inconsistent header";
        return false;
    }
    if (h.width > kMaxImageSide || h.height > kMaxImageSide) {
        error = "TGA: image too large";
        return false;
    }
    return true;
}

// One stored colour of 15/16/24/32 bits as a BGRA word; 16-bit keeps its attribute bit
// as alpha only when the header says it carries alpha.
std::uint32_t ColourFromBytes(const std::uint8_t* p, unsigned bits, bool alphaBits) {
    switch (bits) {
        case 15:
        case 16: {
            // Five-bit channels are widened to eight bits by repeating their top bits, so 31
            // becomes 255 and 16 becomes 132. Red sits in bits 10 to 14 and blue in the lowest
            // five bits.
            const unsigned v = p[0] | (p[1] << 8);
            const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            // The 15-bit form is always opaque. The 16-bit form takes its alpha from the top bit
            // only when the descriptor declares alpha bits.
            const unsigned a = (bits == 16 && alphaBits) ? ((v & 0x8000) ? 255 : 0) : 255;
            return (a << 24) | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) |
                   ((b << 3) | (b >> 2));
        }
        case 24:
            return 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
        default:
            // 32-bit colours store B, G, R, A. Classify passes only 15, 16, 24 and 32, so this
            // case only ever sees 32.
            return (std::uint32_t{p[3]} << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
    }
}

// Turns one stored pixel into a BGRA word, using the header fields and the palette fixed when it
// is built. The byte count rounds the bit depth up, so 15 becomes 2, 24 becomes 3 and 8 becomes 1.
class PixelReader {
public:
    PixelReader(const TgaHeader& h, Layout layout, std::vector<std::uint32_t> palette)
        : m_header(h), m_layout(layout), m_palette(std::move(palette)),
          m_bytes((h.bitsPerPixel + 7) / 8), m_alphaBits((h.descriptor & 0x0F) != 0) {}

    unsigned BytesPerPixel() const { return m_bytes; }

    // Reads one stored pixel and turns it into a BGRA word.
    bool Read(ByteCursor& data, std::uint32_t& colour, std::string& error) const {
        // The pointer is taken before skipping, so a pixel that is cut short is reported instead
        // of being read past the end.
        const std::uint8_t* p = data.peek(m_bytes);
        if (!p) {
            error = "TGA: pixel data is cut short";
            return false;
        }
        data.skip(m_bytes);
        switch (m_layout.kind) {
            case Kind::Grey:
                // The grey byte is copied into red, green and blue: 0x80 gives 0xFF808080.
                colour = 0xFF000000u | (p[0] * 0x010101u);
                return true;
            case Kind::TrueColour:
                colour = ColourFromBytes(p, m_header.bitsPerPixel, m_alphaBits);
                return true;
            case Kind::ColourMapped: {
                const unsigned index = p[0];
                // The index is checked against `mapFirst` first, because the unsigned subtraction
                // would wrap for a smaller index. With `mapFirst` 16 and 240 entries, indices 16
                // to 255 are accepted.
                if (index < m_header.mapFirst || index - m_header.mapFirst >= m_palette.size()) {
                    error = "TGA: colour index outside the colour map";
                    return false;
                }
                colour = m_palette[index - m_header.mapFirst];
                return true;
            }
        }
        // Only reached for a value outside the three kinds.
        return false;
    }

private:
    TgaHeader m_header;
    Layout m_layout;
    std::vector<std::uint32_t> m_palette;
    unsigned m_bytes;
    bool m_alphaBits;
};

bool ReadPalette(ByteCursor& data, const TgaHeader& h, Kind kind,
                 std::vector<std::uint32_t>& palette, std::string& error) {
    // A map type of 0 reads nothing and leaves `palette` empty.
    if (h.colourMapType == 0) return true;
    const unsigned entryBytes = (h.mapEntryBits + 7) / 8;
    if (kind != Kind::ColourMapped) {
        // A map beside true-colour or grey pixels is not used, only stepped over.
        if (!data.skip(std::uint64_t{entryBytes} * h.mapLength)) {
            error = "TGA: colour map is cut short";
            return false;
        }
        return true;
    }
    // One entry per declared map slot. Each entry goes through ColourFromBytes with the same alpha
    // rule as true-colour pixels.
    palette.resize(h.mapLength);
    for (auto& entry : palette) {
        const std::uint8_t* p = data.peek(entryBytes);
        if (!p) {
            error = "TGA: colour map is cut short";
            return false;
        }
        data.skip(entryBytes);
        entry = ColourFromBytes(p, h.mapEntryBits, (h.descriptor & 0x0F) != 0);
    }
    return true;
}

// Pixels in file order; run-length packets may run across the end of a row.
bool ReadPixels(ByteCursor& data, const PixelReader& reader, bool rle,
                std::vector<std::uint32_t>& pixels, std::string& error) {
    std::size_t done = 0;
    // Without run-length encoding, each pass reads a single stored pixel.
    while (done < pixels.size()) {
        std::size_t count = 1;
        bool repeat = false;
        if (rle) {
            std::uint8_t packet;
            if (!data.read(packet)) {
                error = "TGA: run-length data is cut short";
                return false;
            }
            // The low 7 bits hold the count minus one, and the top bit marks a repeat. For
            // example, 0x85 repeats one pixel 6 times, and 0x05 is followed by 6 stored pixels.
            count = (packet & 0x7Fu) + 1u;
            repeat = (packet & 0x80u) != 0;
            // A packet running past the last pixel is cut at the image end. The rest of a cut raw
            // packet is left unread.
            if (count > pixels.size() - done) count = pixels.size() - done;
        }
        if (repeat) {
            std::uint32_t colour;
            if (!reader.Read(data, colour, error)) return false;
            for (std::size_t i = 0; i < count; ++i) pixels[done++] = colour;
        } else {
            for (std::size_t i = 0; i < count; ++i)
                if (!reader.Read(data, pixels[done++], error)) return false;
        }
    }
    return true;
}

// Turns file order (bottom-up unless bit 5 says top-down; right-to-left when bit 4 is set)
// into top-down, left-to-right texels.
void Reorient(const TgaHeader& h, const std::vector<std::uint32_t>& pixels,
              std::vector<std::uint8_t>& texels) {
    const bool topDown = (h.descriptor & 0x20) != 0;
    const bool rightToLeft = (h.descriptor & 0x10) != 0;
    texels.resize(std::size_t{h.width} * h.height * 4);
    for (std::size_t y = 0; y < h.height; ++y) {
        // Bottom-up files take their last stored row first: with a height of 4, output row 0 comes
        // from stored row 3.
        const std::size_t sourceRow = topDown ? y : h.height - 1 - y;
        for (std::size_t x = 0; x < h.width; ++x) {
            const std::size_t sourceColumn = rightToLeft ? h.width - 1 - x : x;
            const std::uint32_t c = pixels[sourceRow * h.width + sourceColumn];
            std::uint8_t* t = &texels[(y * h.width + x) * 4];
            // The BGRA word is split into bytes in memory order B, G, R, A.
            t[0] = c & 0xFF;
            t[1] = (c >> 8) & 0xFF;
            t[2] = (c >> 16) & 0xFF;
            t[3] = c >> 24;
        }
    }
}

}  // namespace

bool DecodeTga(ByteCursor data, DecodedImage& out, std::string& error) {
    // `out` is reset before anything is read, so on failure it holds only the TGA file kind.
    out = DecodedImage{};
    out.fileKind = ImageFileKind::TGA;
    TgaHeader header{};
    Layout layout{};
    if (!ReadHeader(data, header)) {
        error = "TGA: header is cut short";
        return false;
    }
    if (!Classify(header, layout, error)) return false;
    // The image id, if any, is skipped unread.
    if (!data.skip(header.idLength)) {
        error = "TGA: image id is cut short";
        return false;
    }
    std::vector<std::uint32_t> palette;
    if (!ReadPalette(data, header, layout.kind, palette, error)) return false;
    PixelReader reader(header, layout, std::move(palette));

    // Even run-length data needs one byte per 128 pixels: a header that claims more than
    // the file can hold is refused before anything is allocated for it.
    const std::uint64_t pixelCount = std::uint64_t{header.width} * header.height;
    // With run-length encoding every packet covers at most 128 pixels and takes one header byte
    // plus one pixel. For example, 1000 pixels of 3 bytes need at least 8 packets of 4 bytes,
    // which is 32 bytes.
    const std::uint64_t minimumBytes =
        layout.rle ? (pixelCount + 127) / 128 * (1 + reader.BytesPerPixel())
                   : pixelCount * reader.BytesPerPixel();
    if (minimumBytes > data.remaining()) {
        error = "TGA: pixel data is cut short";
        return false;
    }

    // Pixels are stored in file order and turned upright only in Reorient.
    std::vector<std::uint32_t> pixels(pixelCount);
    if (!ReadPixels(data, reader, layout.rle, pixels, error)) return false;

    // A 32-bit image, a 16-bit one with an attribute bit or a 32-bit colour map carries alpha.
    const bool alpha =
        (layout.kind == Kind::TrueColour && header.bitsPerPixel == 32) ||
        (layout.kind == Kind::TrueColour && header.bitsPerPixel == 16 && (header.descriptor & 0x0F)) ||
        (layout.kind == Kind::ColourMapped && header.mapEntryBits == 32);
    out.width = header.width;
    out.height = header.height;
    out.layout = alpha ? ImageLayout::ARGB32 : ImageLayout::XRGB32;
    // A TGA image has a single level, with 4 bytes per texel.
    out.levels.resize(1);
    Reorient(header, pixels, out.levels[0]);
    return true;
}
