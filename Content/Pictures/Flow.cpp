#include <algorithm>
#include <cmath>

#include "Content/Art/Filters.h"
#include "Content/Art/Noise.h"
#include "Content/Museum/Palette.h"
#include "Content/Pictures/Pictures.h"

namespace pictures {

using namespace art;
namespace pal = museum::palette;

namespace {

constexpr int kSize = 256;

// Bilinear sample of a field that repeats in both directions.
float SampleWrapped(const Field& f, float x, float y) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    const float a = f.wrapped(x0, y0), b = f.wrapped(x0 + 1, y0);
    const float c = f.wrapped(x0, y0 + 1), d = f.wrapped(x0 + 1, y0 + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

}  // namespace

Image FlowPicture() {
    // Noise pushed around by two more noise fields: the swirl of water. All three fields
    // tile and are sampled wrapping, so the result tiles too.
    const Field base = FractalNoise(kSize, kSize, 4, 5, 0.5f, 9001);
    const Field warpX = FractalNoise(kSize, kSize, 2, 4, 0.5f, 9002);
    const Field warpY = FractalNoise(kSize, kSize, 2, 4, 0.5f, 9003);
    const Field ripple = FractalNoise(kSize, kSize, 8, 3, 0.5f, 9004);
    Field caustic(kSize, kSize), depth(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float wx = (warpX.at(x, y) - 0.5f) * 90.0f, wy = (warpY.at(x, y) - 0.5f) * 90.0f;
            const float v = SampleWrapped(base, static_cast<float>(x) + wx, static_cast<float>(y) + wy);
            // Bright threads where the warped field crosses its middle value: light focused
            // by the waves.
            const float thread = 1.0f - std::min(1.0f, std::fabs(v - 0.5f) * 14.0f);
            const float fine = 1.0f - std::min(1.0f, std::fabs(ripple.at(x, y) - 0.5f) * 7.0f);
            caustic.at(x, y) = std::clamp(thread * thread * 0.9f + fine * fine * 0.35f, 0.0f, 1.0f);
            depth.at(x, y) = v;
        }
    const Field soft = Blur(caustic, 2);
    const Ramp water = {{0.0f, pal::DeepNavy()}, {0.45f, Hex(0x0C2A4A)}, {0.75f, pal::DarkTeal()}, {1.0f, Hex(0x14706C)}};
    const Ramp light = {{0.0f, Hex(0x000000)}, {0.4f, pal::Teal()}, {0.8f, Hex(0x8CE0D0)}, {1.0f, Hex(0xF0F0D8)}};
    Image img = ColourMap(depth, water);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float k = std::clamp(caustic.at(x, y) * 0.5f + soft.at(x, y) * 0.45f, 0.0f, 1.0f);
            const Colour l = Sample(light, k);
            Colour& p = img.at(x, y);
            p.r += l.r * k;
            p.g += l.g * k;
            p.b += l.b * k;
        }
    Clamp(img);
    return img;
}

}  // namespace pictures
