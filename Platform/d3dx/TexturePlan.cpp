/*
 * Plans and fills textures from decoded images. PlanTexture settles size, mip count and format
 * from the request, the image and a side limit, and whether DXT blocks go to the texture unchanged
 * through CopyBlocks. Otherwise each level is expanded by ExpandLevel to 32-bit texels (alpha in
 * the top byte, blue in the lowest), optionally colour-keyed, scaled by Resample and packed by
 * WriteTexels into a format IsWritableFormat accepts.
 */
#include "Platform/d3dx/TexturePlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/d3dx/d3dx9tex.h"

namespace {

// The smallest power of two not below value, stopping at 2^31: 0 and 1 give 1, 300 gives 512.
UINT NextPowerOfTwo(UINT value) {
    UINT p = 1;
    while (p < value && p < (1u << 31)) p <<= 1;
    return p;
}

bool IsDefault(UINT value) { return value == 0 || value == D3DX_DEFAULT; }

// Default sides round the image side up to a power of two, the non-power-of-two and from-file
// codes keep it, other values stand; a nonzero maxSide caps the result. Example: default for a 300
// side with maxSide 256 gives 512, then 256.
UINT ResolveSide(UINT requested, UINT imageSide, UINT maxSide) {
    UINT side = requested;
    if (IsDefault(requested))
        side = NextPowerOfTwo(imageSide);
    else if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE)
        side = imageSide;
    if (maxSide && side > maxSide) side = maxSide;
    return std::max<UINT>(side, 1);
}

bool IsBlockFormat(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

// --- Block decompression ------------------------------------------------------------------

std::uint32_t Expand565(std::uint16_t c) {
    // Each field is scaled to 0..255 rounded to nearest: 16 of 31 gives (16*255+15)/31 = 132, 31
    // gives 255. Alpha is opaque.
    const std::uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return 0xFF000000u | ((r * 255 + 15) / 31) << 16 | ((g * 255 + 31) / 63) << 8 |
           ((b * 255 + 15) / 31);
}

std::uint32_t MixColour(std::uint32_t a, std::uint32_t b, unsigned wa, unsigned wb,
                        unsigned total) {
    // Only the three colour bytes are mixed, rounding down; alpha stays opaque.
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * wa + cb * wb) / total) << shift;
    }
    return out;
}

// The four colours of a colour block; `threeColour` allows DXT1's transparent fourth entry.
void ColourTable(const std::uint8_t* block, bool threeColour, std::uint32_t table[4]) {
    std::uint16_t c0, c1;
    std::memcpy(&c0, block, 2);
    std::memcpy(&c1, block + 2, 2);
    table[0] = Expand565(c0);
    table[1] = Expand565(c1);
    // DXT3 and DXT5 pass threeColour false and always get four colours; DXT1 does only when the
    // first 565 value is greater, else entry 2 is the midpoint and entry 3 is 0, transparent
    // black.
    if (c0 > c1 || !threeColour) {
        table[2] = MixColour(table[0], table[1], 2, 1, 3);
        table[3] = MixColour(table[0], table[1], 1, 2, 3);
    } else {
        table[2] = MixColour(table[0], table[1], 1, 1, 2);
        table[3] = 0;
    }
}

void AlphaTable(std::uint8_t a0, std::uint8_t a1, unsigned table[8]) {
    table[0] = a0;
    table[1] = a1;
    // a0 > a1 gives six steps between them, e.g. 255 and 0 give entry 2 = 6*255/7 = 218; otherwise
    // four steps, then 0 and 255.
    if (a0 > a1) {
        for (unsigned i = 1; i < 7; ++i) table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (unsigned i = 1; i < 5; ++i) table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        table[6] = 0;
        table[7] = 255;
    }
}

// The 16 texels of one block, row by row.
void DecodeBlock(ImageLayout layout, const std::uint8_t* block, std::uint32_t out[16]) {
    // DXT3 and DXT5 keep eight alpha bytes before the colour block.
    const std::uint8_t* colour = layout == ImageLayout::DXT1 ? block : block + 8;
    std::uint32_t table[4];
    ColourTable(colour, layout == ImageLayout::DXT1, table);
    std::uint32_t indices;
    std::memcpy(&indices, colour + 4, 4);
    // Two index bits per texel, texel 0 in the lowest bits.
    for (int i = 0; i < 16; ++i) out[i] = table[(indices >> (2 * i)) & 3];
    if (layout == ImageLayout::DXT3) {
        for (int i = 0; i < 16; ++i) {
            // Four alpha bits per texel, the low nibble first; times 17 maps 15 to 255.
            const unsigned nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
            out[i] = (out[i] & 0x00FFFFFFu) | (nibble * 17u) << 24;
        }
    } else if (layout == ImageLayout::DXT5) {
        unsigned alpha[8];
        AlphaTable(block[0], block[1], alpha);
        std::uint64_t bits = 0;
        // Bytes 2 to 7 hold sixteen three-bit alpha indices, texel 0 in the lowest bits.
        for (int i = 0; i < 6; ++i) bits |= std::uint64_t{block[2 + i]} << (8 * i);
        for (int i = 0; i < 16; ++i) {
            out[i] = (out[i] & 0x00FFFFFFu) | alpha[(bits >> (3 * i)) & 7] << 24;
        }
    }
}

// --- Resampling ---------------------------------------------------------------------------

struct Tap {
    UINT source;
    float weight;
};

// Which source texels feed destination texel `d` along one axis, and how much.
std::vector<Tap> TapsFor(UINT d, UINT sourceSize, UINT destSize, bool point) {
    const double scale = double(sourceSize) / destSize;
    if (point) {
        // Point sampling takes the texel under the destination centre: source 4, destination 3, d
        // 2 gives 2.5*1.333 = 3.33, texel 3.
        const UINT s = std::min<UINT>(sourceSize - 1, static_cast<UINT>((d + 0.5) * scale));
        return {{s, 1.0f}};
    }
    if (destSize < sourceSize) {
        // Shrinking: average what the destination texel covers.
        const double begin = d * scale, end = (d + 1) * scale;
        std::vector<Tap> taps;
        // Weights are coverage divided by scale, so they sum to one: source 3, destination 2, d 0
        // covers 0 to 1.5, giving texel 0 weight 0.667 and texel 1 weight 0.333.
        for (UINT s = static_cast<UINT>(begin); s < sourceSize && s < end; ++s) {
            const double overlap = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            if (overlap > 0) taps.push_back({s, static_cast<float>(overlap / scale)});
        }
        return taps;
    }
    // Growing (or the same size): linear between the two nearest texel centres.
    const double centre = std::clamp((d + 0.5) * scale - 0.5, 0.0, double(sourceSize - 1));
    // Source 2, destination 4: d 1 maps to 0.25, weights 0.75 and 0.25; d 0 maps to -0.25, clamped
    // to 0, one tap. The clamp keeps edge texels from reading outside the row.
    const UINT s0 = static_cast<UINT>(centre);
    const UINT s1 = std::min<UINT>(s0 + 1, sourceSize - 1);
    const float f = static_cast<float>(centre - s0);
    if (f == 0.0f) return {{s0, 1.0f}};
    return {{s0, 1.0f - f}, {s1, f}};
}

// stride and offset let one routine read along a row (stride 1) or down a column (stride width,
// offset x); sums are clamped to 0..255 and rounded.
std::uint32_t Weighted(const std::vector<Tap>& taps, UINT stride, UINT offset,
                       const std::uint32_t* texels) {
    float sum[4] = {0, 0, 0, 0};
    for (const Tap& tap : taps) {
        const std::uint32_t c = texels[std::size_t{tap.source} * stride + offset];
        for (int ch = 0; ch < 4; ++ch) sum[ch] += tap.weight * float((c >> (8 * ch)) & 0xFF);
    }
    std::uint32_t out = 0;
    for (int ch = 0; ch < 4; ++ch) {
        const long v = std::lround(std::clamp(sum[ch], 0.0f, 255.0f));
        out |= static_cast<std::uint32_t>(v) << (8 * ch);
    }
    return out;
}

// Without a filter nothing is scaled: the overlapping top-left part is copied and any new area is
// zero.
TexelPicture CopyUnscaled(const TexelPicture& source, UINT width, UINT height) {
    TexelPicture out{width, height, std::vector<std::uint32_t>(std::size_t{width} * height, 0)};
    for (UINT y = 0; y < std::min(height, source.height); ++y) {
        for (UINT x = 0; x < std::min(width, source.width); ++x) {
            out.argb[std::size_t{y} * width + x] = source.argb[std::size_t{y} * source.width + x];
        }
    }
    return out;
}

// Exactly half the size both ways: each texel the rounded mean of its 2x2 square, which is
// what the box filter gives, without the general path's per-texel weights.
TexelPicture HalveByBox(const TexelPicture& source) {
    const UINT width = source.width / 2, height = source.height / 2;
    TexelPicture out{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)};
    for (UINT y = 0; y < height; ++y) {
        const std::uint32_t* top = source.argb.data() + std::size_t{2 * y} * source.width;
        const std::uint32_t* bottom = top + source.width;
        for (UINT x = 0; x < width; ++x) {
            const std::uint32_t a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x],
                                d = bottom[2 * x + 1];
            std::uint32_t texel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const std::uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) +
                                          ((c >> shift) & 0xFF) + ((d >> shift) & 0xFF);
                // Adding 2 rounds the mean to nearest: channels 1, 2, 2, 2 give (7+2)/4 = 2.
                texel |= ((sum + 2) / 4) << shift;
            }
            out.argb[std::size_t{y} * width + x] = texel;
        }
    }
    return out;
}

// --- Writing ------------------------------------------------------------------------------

unsigned Channel(std::uint32_t c, int shift, unsigned bits) {
    // Rounded rescale of an 8-bit channel: 200 to five bits is (200*31+127)/255 = 24.
    const unsigned v = (c >> shift) & 0xFF;
    const unsigned largest = (1u << bits) - 1;
    return (v * largest + 127) / 255;
}

std::uint16_t Pack16(std::uint32_t c, D3DFORMAT format) {
    // A1R5G5B5 keeps only alpha's top bit, so alpha below 128 becomes 0; the unused top bits of
    // X1R5G5B5 and X4R4G4B4 (the default case) are set.
    switch (format) {
        case D3DFMT_R5G6B5:
            return std::uint16_t(Channel(c, 16, 5) << 11 | Channel(c, 8, 6) << 5 |
                                 Channel(c, 0, 5));
        case D3DFMT_X1R5G5B5:
            return std::uint16_t(0x8000 | Channel(c, 16, 5) << 10 | Channel(c, 8, 5) << 5 |
                                 Channel(c, 0, 5));
        case D3DFMT_A1R5G5B5:
            return std::uint16_t(((c >> 31) << 15) | Channel(c, 16, 5) << 10 |
                                 Channel(c, 8, 5) << 5 | Channel(c, 0, 5));
        case D3DFMT_A4R4G4B4:
            return std::uint16_t(Channel(c, 24, 4) << 12 | Channel(c, 16, 4) << 8 |
                                 Channel(c, 8, 4) << 4 | Channel(c, 0, 4));
        default:
            return std::uint16_t(0xF000 | Channel(c, 16, 4) << 8 | Channel(c, 8, 4) << 4 |
                                 Channel(c, 0, 4));
    }
}

}  // namespace

D3DFORMAT FormatOfImage(const DecodedImage& image) {
    switch (image.layout) {
        case ImageLayout::ARGB32:
            return D3DFMT_A8R8G8B8;
        case ImageLayout::XRGB32:
            return D3DFMT_X8R8G8B8;
        case ImageLayout::DXT1:
            return D3DFMT_DXT1;
        case ImageLayout::DXT3:
            return D3DFMT_DXT3;
        case ImageLayout::DXT5:
            return D3DFMT_DXT5;
    }
    // A layout outside the listed cases falls back to A8R8G8B8.
    return D3DFMT_A8R8G8B8;
}

UINT FullMipChainLength(UINT width, UINT height) {
    // Counts halvings of the longer side down to 1: 256 by 64 gives nine levels.
    UINT levels = 1;
    for (UINT side = std::max(width, height); side > 1; side >>= 1) ++levels;
    return levels;
}

bool IsWritableFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
            return true;
        default:
            return false;
    }
}

TexturePlan PlanTexture(const DecodedImage& image, const TextureRequest& request, UINT maxSide) {
    TexturePlan plan;
    plan.width = ResolveSide(request.width, image.width, maxSide);
    plan.height = ResolveSide(request.height, image.height, maxSide);

    const UINT fullChain = FullMipChainLength(plan.width, plan.height);
    // An image with no stored levels still counts as one.
    const UINT fileLevels = std::max<UINT>(1, static_cast<UINT>(image.levels.size()));
    // Each choice is capped at the full chain: for 256 by 256, from-file with four stored levels
    // gives 4, and asking for 12 gives 9.
    if (IsDefault(request.mipLevels))
        plan.levels = fullChain;
    else if (request.mipLevels == D3DX_FROM_FILE)
        plan.levels = std::min(fileLevels, fullChain);
    else
        plan.levels = std::min(request.mipLevels, fullChain);

    const D3DFORMAT imageFormat = FormatOfImage(image);
    const bool fromImage = request.format == D3DFMT_UNKNOWN || request.format == D3DFMT_FROM_FILE ||
                           static_cast<UINT>(request.format) == D3DX_DEFAULT;
    plan.format = fromImage ? imageFormat : request.format;

    if (IsBlockFormat(plan.format)) {
        // Blocks can only be handed over as they are: same format, same size, every level
        // stored in the file. Anything else is rebuilt from expanded texels.
        plan.copyBlocks = plan.format == imageFormat && plan.width == image.width &&
                          plan.height == image.height && plan.levels <= fileLevels &&
                          (request.colorKey == 0);
        // A block format that cannot be copied as it stands, including one asked of an image that
        // is not block-compressed or with a colour key, is planned as A8R8G8B8 so that texels are
        // expanded and written.
        if (!plan.copyBlocks) plan.format = D3DFMT_A8R8G8B8;
    } else if (!IsWritableFormat(plan.format)) {
        // The nearest format the layer can fill that keeps every channel.
        plan.format = D3DFMT_A8R8G8B8;
    }
    return plan;
}

TexelPicture ExpandLevel(const DecodedImage& image, unsigned level) {
    TexelPicture out;
    // A 0 by 0 picture means the level is missing or has fewer bytes than LevelBytes requires.
    if (level >= image.levels.size()) return out;
    const UINT width = MipExtent(image.width, level), height = MipExtent(image.height, level);
    const std::vector<std::uint8_t>& bytes = image.levels[level];
    if (bytes.size() < LevelBytes(image.layout, width, height)) return out;
    out.width = width;
    out.height = height;
    out.argb.resize(std::size_t{width} * height);
    if (!IsBlockCompressed(image.layout)) {
        // Uncompressed levels already hold one 32-bit texel per pixel; XRGB32 gets an opaque top
        // byte.
        std::memcpy(out.argb.data(), bytes.data(), out.argb.size() * 4);
        if (image.layout == ImageLayout::XRGB32) {
            for (std::uint32_t& c : out.argb) c |= 0xFF000000u;
        }
        return out;
    }
    // Blocks cover 4 by 4 texels, rounded up: a 10 by 6 level has 3 by 2 blocks, and texels past
    // the edge are dropped.
    const UINT blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
    const std::size_t blockBytes = BlockBytes(image.layout);
    for (UINT by = 0; by < blocksHigh; ++by) {
        for (UINT bx = 0; bx < blocksWide; ++bx) {
            std::uint32_t texels[16];
            DecodeBlock(image.layout,
                        bytes.data() + (std::size_t{by} * blocksWide + bx) * blockBytes, texels);
            for (UINT i = 0; i < 16; ++i) {
                const UINT x = bx * 4 + i % 4, y = by * 4 + i / 4;
                if (x < width && y < height) out.argb[std::size_t{y} * width + x] = texels[i];
            }
        }
    }
    return out;
}

void ApplyColorKey(TexelPicture& picture, D3DCOLOR key) {
    // A key of 0 leaves the picture unchanged; otherwise only a texel equal in all 32 bits, alpha
    // included, becomes 0.
    if (key == 0) return;
    for (std::uint32_t& c : picture.argb) {
        if (c == key) c = 0;
    }
}

TexelPicture Resample(const TexelPicture& source, UINT width, UINT height, DWORD filter) {
    if (source.width == width && source.height == height) return source;
    // Only the low byte picks the filter kind.
    const DWORD kind = filter & 0xFF;
    if (kind == D3DX_FILTER_NONE) return CopyUnscaled(source, width, height);
    const bool point = kind == D3DX_FILTER_POINT;
    // An exact halving both ways takes the 2x2 mean for every filter except point.
    if (!point && width * 2 == source.width && height * 2 == source.height)
        return HalveByBox(source);

    // Across first, then down.
    TexelPicture across{width, source.height,
                        std::vector<std::uint32_t>(std::size_t{width} * source.height)};
    // Scaling across first makes a picture of width by source.height, which the second pass scales
    // down to height, so each pass computes taps once per column or row.
    for (UINT x = 0; x < width; ++x) {
        const std::vector<Tap> taps = TapsFor(x, source.width, width, point);
        for (UINT y = 0; y < source.height; ++y) {
            across.argb[std::size_t{y} * width + x] =
                Weighted(taps, 1, 0, source.argb.data() + std::size_t{y} * source.width);
        }
    }
    TexelPicture out{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)};
    for (UINT y = 0; y < height; ++y) {
        const std::vector<Tap> taps = TapsFor(y, source.height, height, point);
        for (UINT x = 0; x < width; ++x)
            out.argb[std::size_t{y} * width + x] = Weighted(taps, width, x, across.argb.data());
    }
    return out;
}

bool WriteTexels(const TexelPicture& picture, D3DFORMAT format, void* bits, INT pitch) {
    if (!IsWritableFormat(format) || !bits) return false;
    auto* base = static_cast<std::uint8_t*>(bits);
    for (UINT y = 0; y < picture.height; ++y) {
        // Rows are pitch bytes apart, which may be more than the texels fill.
        std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * pitch;
        const std::uint32_t* texels = picture.argb.data() + std::size_t{y} * picture.width;
        if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) {
            std::memcpy(row, texels, std::size_t{picture.width} * 4);
            // The fourth byte of each texel is forced to 0xFF whatever alpha the picture held.
            if (format == D3DFMT_X8R8G8B8) {
                for (UINT x = 0; x < picture.width; ++x) row[x * 4 + 3] = 0xFF;
            }
            continue;
        }
        for (UINT x = 0; x < picture.width; ++x) {
            const std::uint16_t packed = Pack16(texels[x], format);
            std::memcpy(row + x * 2, &packed, 2);
        }
    }
    return true;
}

bool CopyBlocks(const DecodedImage& image, unsigned level, void* bits, INT pitch) {
    // Fails when the level is missing, the image is not block-compressed or bits is null.
    if (level >= image.levels.size() || !IsBlockCompressed(image.layout) || !bits) return false;
    const UINT width = MipExtent(image.width, level), height = MipExtent(image.height, level);
    const std::size_t rowBytes = std::size_t{(width + 3) / 4} * BlockBytes(image.layout);
    const UINT rows = (height + 3) / 4;
    const std::vector<std::uint8_t>& bytes = image.levels[level];
    if (bytes.size() < rowBytes * rows || pitch < static_cast<INT>(rowBytes)) return false;
    auto* base = static_cast<std::uint8_t*>(bits);
    for (UINT r = 0; r < rows; ++r) {
        // One row here is a row of blocks, covering four texel rows; pitch must be at least its
        // bytes and the level must hold rows times rowBytes.
        std::memcpy(base + static_cast<std::ptrdiff_t>(r) * pitch, bytes.data() + r * rowBytes,
                    rowBytes);
    }
    return true;
}
