#pragma once
// What the effect tests compare rendered targets with: the pictures in the store, decoded as
// the loaders decode them, and a measure of how far two pictures are apart.

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/d3d9/HeadlessDevice.h"
#include "Platform/d3dx/ImageDecoders.h"

namespace effect_testing {

// The bytes of a store item (the bitmap kind first, then raw data, as the image loaders
// look), empty when it is missing.
inline std::vector<std::uint8_t> StoreItem(const char* name) {
    for (LPCSTR kind : {RT_BITMAP, RT_RCDATA}) {
        HRSRC item = FindResourceA(nullptr, name, kind);
        if (!item) continue;
        const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, item)));
        return {data, data + SizeofResource(nullptr, item)};
    }
    return {};
}

// A store picture as an ArgbImage; rows top-down.
inline ArgbImage StorePicture(const char* name) {
    ArgbImage image;
    const std::vector<std::uint8_t> bytes = StoreItem(name);
    DecodedImage decoded;
    std::string error;
    if (bytes.empty() || !DecodeImage(bytes.data(), bytes.size(), decoded, error)) {
        ADD_FAILURE() << name << ": " << error;
        return image;
    }
    image.width = decoded.width;
    image.height = decoded.height;
    const std::vector<std::uint8_t>& texels = decoded.levels[0];
    for (std::size_t i = 0; i + 3 < texels.size(); i += 4)
        image.pixels.push_back(std::uint32_t(texels[i]) | std::uint32_t(texels[i + 1]) << 8 |
                               std::uint32_t(texels[i + 2]) << 16 | std::uint32_t(texels[i + 3]) << 24);
    return image;
}

inline int Channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// Mean absolute difference over the red, green and blue channels of the pixels of `a` and
// the pixels `b` has at the places `map` sends them; 0..255.
template <typename Map>
double MeanDifference(const ArgbImage& a, const ArgbImage& b, Map map) {
    double sum = 0;
    std::size_t count = 0;
    for (UINT y = 0; y < a.height; ++y)
        for (UINT x = 0; x < a.width; ++x) {
            UINT bx = x, by = y;
            if (!map(x, y, bx, by) || bx >= b.width || by >= b.height) continue;
            for (int shift : {0, 8, 16}) sum += std::abs(Channel(a.At(x, y), shift) - Channel(b.At(bx, by), shift));
            count += 3;
        }
    return count ? sum / static_cast<double>(count) : 255.0;
}

inline double MeanDifference(const ArgbImage& a, const ArgbImage& b) {
    return MeanDifference(a, b, [](UINT, UINT, UINT&, UINT&) { return true; });
}

// `src` seen through `map`: pixel (x, y) of the result is src's pixel at the place `map`
// sends (x, y) to; black where it sends nowhere.
template <typename Map>
ArgbImage Remap(const ArgbImage& src, UINT width, UINT height, Map map) {
    ArgbImage out;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            UINT sx = x, sy = y;
            if (map(x, y, sx, sy) && sx < src.width && sy < src.height)
                out.pixels[static_cast<std::size_t>(y) * width + x] = src.At(sx, sy);
        }
    return out;
}

// Mean absolute difference (0..255) of the averages of `block` x `block` squares: the same
// picture drawn half a pixel apart, or resampled, stays close; a different picture does not.
inline double BlockDifference(const ArgbImage& a, const ArgbImage& b, UINT block = 8) {
    double sum = 0;
    std::size_t count = 0;
    for (UINT by = 0; by + block <= a.height && by + block <= b.height; by += block)
        for (UINT bx = 0; bx + block <= a.width && bx + block <= b.width; bx += block)
            for (int shift : {0, 8, 16}) {
                double ma = 0, mb = 0;
                for (UINT y = by; y < by + block; ++y)
                    for (UINT x = bx; x < bx + block; ++x) {
                        ma += Channel(a.At(x, y), shift);
                        mb += Channel(b.At(x, y), shift);
                    }
                sum += std::abs(ma - mb) / (block * block);
                ++count;
            }
    return count ? sum / static_cast<double>(count) : 255.0;
}

// Mean brightness (0..255) of a rectangle.
inline double MeanLevel(const ArgbImage& a, UINT x0, UINT y0, UINT x1, UINT y1) {
    double sum = 0;
    std::size_t count = 0;
    for (UINT y = y0; y < y1; ++y)
        for (UINT x = x0; x < x1; ++x) {
            for (int shift : {0, 8, 16}) sum += Channel(a.At(x, y), shift);
            count += 3;
        }
    return count ? sum / static_cast<double>(count) : 0.0;
}

}  // namespace effect_testing
