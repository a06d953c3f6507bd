/*
 * Builds TGA, BMP/DIB and DDS files in memory from Pictures so the decoder tests can craft exact
 * variants. For indexed formats, MakeTga and MakeBmp collect a palette of distinct colours in
 * first-seen order. They then walk the picture's top-down rows in the order the options imply and
 * write the header, palette and pixels. MakeDds instead writes its header and appends the caller's
 * level bytes unchanged.
 */
#pragma once
// Writers for TGA, BMP/DIB and DDS fixtures, written plainly from the formats' layouts.

#include <algorithm>
#include <map>

#include "ImageFixtures.h"

struct TgaOptions {
    int type;  // 1 colour-mapped, 2 true colour, 3 grey; +8 for run-length
    int bits;  // pixel bits (8 for mapped and grey)
    bool topDown = false;
    bool rightToLeft = false;
    int mapEntryBits = 24;
};

// For 15 and 16 bits, the top alpha bit and the top five bits of R, G and B are kept, so
// 0xFFFF0000 becomes 0x8000 | 31 << 10 = 0xFC00; other sizes write B, G, R, plus A for 32.
inline void PutColour(ByteWriter& w, std::uint32_t c, int bits) {
    if (bits == 16 || bits == 15) {
        const unsigned v = ((c >> 31) << 15) | (((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) |
                           ((c >> 3) & 31);
        w.u16(v);
    } else {
        w.u8(c & 0xFF).u8((c >> 8) & 0xFF).u8((c >> 16) & 0xFF);
        if (bits == 32) w.u8(c >> 24);
    }
}

inline Bytes MakeTga(const Picture& p, const TgaOptions& o) {
    // For example, type 10 splits into base 2 with run-length encoding.
    const int base = o.type & 7;
    const bool rle = (o.type & 8) != 0;
    std::vector<std::uint32_t> palette;
    if (base == 1)
        for (std::uint32_t c : p.texels)
            if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    ByteWriter w;
    // The descriptor's low bits claim 8 alpha bits when the pixels or the map entries are 32-bit.
    const int alphaBits = o.bits == 32 || (base == 1 && o.mapEntryBits == 32) ? 8 : 0;
    // The first byte, 3, is the length of the "id!" field written after the header, which decoders
    // must skip.
    w.u8(3).u8(base == 1 ? 1 : 0).u8(o.type);
    w.u16(0).u16(static_cast<unsigned>(palette.size())).u8(base == 1 ? o.mapEntryBits : 0);
    // Width lands at offset 12 and the pixel bits at 16, positions the corruption tests rely on.
    w.u16(0).u16(0).u16(p.width).u16(p.height).u8(o.bits);
    // 0x20 marks top-down rows and 0x10 marks right-to-left columns.
    w.u8(alphaBits | (o.topDown ? 0x20 : 0) | (o.rightToLeft ? 0x10 : 0));
    w.text("id!");
    for (std::uint32_t c : palette) PutColour(w, c, o.mapEntryBits);

    std::vector<std::uint32_t> stream;  // file order
    for (unsigned row = 0; row < p.height; ++row) {
        // In a bottom-up 4x2 picture, stored row 0 is picture row 1.
        const unsigned y = o.topDown ? row : p.height - 1 - row;
        for (unsigned column = 0; column < p.width; ++column) {
            const unsigned x = o.rightToLeft ? p.width - 1 - column : column;
            stream.push_back(p.at(x, y));
        }
    }
    auto putPixel = [&](std::uint32_t c) {
        if (base == 1) {
            // Each index is written as one byte, so mapped pictures need at most 256 distinct
            // colours.
            w.u8(static_cast<unsigned>(std::find(palette.begin(), palette.end(), c) - palette.begin()));
        } else if (base == 3) {
            // Grey stores only the blue byte.
            w.u8(c & 0xFF);
        } else {
            PutColour(w, c, o.bits);
        }
    };
    if (!rle) {
        for (std::uint32_t c : stream) putPixel(c);
    } else {
        // Runs of equal pixels become repeat packets, everything else raw packets of one.
        for (std::size_t i = 0; i < stream.size();) {
            std::size_t run = 1;
            while (i + run < stream.size() && stream[i + run] == stream[i] && run < 128) ++run;
            w.u8(run > 1 ? 0x80 | (run - 1) : 0);
            putPixel(stream[i]);
            i += run;
        }
    }
    return w.bytes;
}

struct BmpOptions {
    int bits;
    bool fileHeader;
    bool topDown = false;
    bool bitFields = false;  // with an alpha mask for 32-bit, 5-6-5 for 16-bit
};

inline Bytes MakeBmp(const Picture& p, const BmpOptions& o) {
    std::vector<std::uint32_t> palette;
    if (o.bits <= 8)
        for (std::uint32_t c : p.texels)
            if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    // Rows pad to whole 32-bit words: three texels at 24 bits take 9 bytes, padded to 12, and nine
    // texels at 1 bit take 4.
    const unsigned stride = (p.width * o.bits + 31) / 32 * 4;
    ByteWriter pixels;
    for (unsigned row = 0; row < p.height; ++row) {
        const unsigned y = o.topDown ? row : p.height - 1 - row;
        ByteWriter line;
        if (o.bits <= 8) {
            Bytes packed(stride, 0);
            for (unsigned x = 0; x < p.width; ++x) {
                const unsigned index = static_cast<unsigned>(
                    std::find(palette.begin(), palette.end(), p.at(x, y)) - palette.begin());
                const unsigned bit = x * o.bits;
                // Indices pack from the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0,
                // both into the same byte.
                packed[bit / 8] |= static_cast<std::uint8_t>(index << (8 - o.bits - bit % 8));
            }
            line.append(packed);
        } else {
            for (unsigned x = 0; x < p.width; ++x) {
                const std::uint32_t c = p.at(x, y);
                // 5-6-5 keeps six green bits; 5-5-5 keeps five bits per channel with the top bit
                // clear.
                if (o.bits == 16 && o.bitFields)
                    line.u16((((c >> 19) & 31) << 11) | (((c >> 10) & 63) << 5) | ((c >> 3) & 31));
                else if (o.bits == 16)
                    line.u16((((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) | ((c >> 3) & 31));
                else if (o.bits == 24)
                    line.u8(c & 0xFF).u8((c >> 8) & 0xFF).u8((c >> 16) & 0xFF);
                else
                    line.u32(c);
            }
            line.zeros(stride - line.bytes.size());
        }
        pixels.append(line.bytes);
    }
    ByteWriter info;
    // A negative height marks top-down rows.
    info.u32(40).u32(p.width).u32(o.topDown ? -static_cast<std::int32_t>(p.height) : p.height);
    // Compression is 3 only when bit fields are requested; the masks then follow the 40-byte
    // header.
    info.u16(1).u16(o.bits).u32(o.bitFields ? 3 : 0).u32(pixels.bytes.size());
    info.u32(2835).u32(2835).u32(static_cast<std::uint32_t>(palette.size())).u32(0);
    if (o.bitFields && o.bits == 16) info.u32(0xF800).u32(0x07E0).u32(0x001F);
    if (o.bitFields && o.bits == 32) info.u32(0x00FF0000).u32(0x0000FF00).u32(0x000000FF);
    // Palette entries are stored as B, G, R and a zero byte.
    for (std::uint32_t c : palette) info.u32(c & 0xFFFFFF);
    ByteWriter file;
    if (o.fileHeader) {
        // Pixels start after the 14-byte file header, the info header and any masks and palette.
        const std::uint32_t offset = 14 + static_cast<std::uint32_t>(info.bytes.size());
        file.text("BM").u32(offset + pixels.bytes.size()).u32(0).u32(offset);
    }
    // Without fileHeader the result begins directly with the 40-byte header, as a headerless
    // bitmap.
    return file.append(info.bytes).append(pixels.bytes).bytes;
}

// A DDS file of one 2D texture; `format` is "DXT1"/"DXT3"/"DXT5", "ARGB" or "XRGB".
inline Bytes MakeDds(unsigned width, unsigned height, const std::string& format,
                     const std::vector<Bytes>& levels) {
    ByteWriter w;
    // 0x20000 is added to the flags only when several levels are given.
    w.text("DDS ").u32(124).u32(0x1007 | (levels.size() > 1 ? 0x20000 : 0)).u32(height).u32(width);
    // The mip count equals the number of levels passed in.
    w.u32(0).u32(0).u32(static_cast<std::uint32_t>(levels.size())).zeros(44);
    w.u32(32);
    if (format.rfind("DXT", 0) == 0) {
        // The four-cc is the format text itself, so it must be four characters long for the fields
        // after it to stay aligned.
        w.u32(0x4).text(format.c_str()).u32(0).u32(0).u32(0).u32(0).u32(0);
    } else {
        const bool alpha = format == "ARGB";
        // Uncompressed formats are 32 bits per texel with fixed RGB masks; only ARGB adds flag bit
        // 1 and an alpha mask.
        w.u32(0x40 | (alpha ? 1 : 0)).u32(0).u32(32).u32(0x00FF0000).u32(0x0000FF00).u32(0xFF);
        w.u32(alpha ? 0xFF000000u : 0);
    }
    w.u32(0x1000).u32(0).u32(0).u32(0).u32(0);
    // Level bytes are appended as given, so callers must size each level themselves.
    for (const Bytes& level : levels) w.append(level);
    return w.bytes;
}
