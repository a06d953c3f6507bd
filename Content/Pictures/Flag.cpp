#include <algorithm>
#include <cmath>

#include "Content/Art/Draw.h"
#include "Content/Art/Filters.h"
#include "Content/Art/Noise.h"
#include "Content/Art/Text.h"
#include "Content/Museum/Palette.h"
#include "Content/Pictures/Pictures.h"

namespace pictures {

using namespace art;
namespace pal = museum::palette;

namespace {

constexpr int kSize = 256;
constexpr float kPi = 3.14159265f;

float F(int v) { return static_cast<float>(v); }

// A five-pointed star of outer radius r, as coverage at (x, y).
float Star(float x, float y, float cx, float cy, float r) {
    const float dx = x - cx, dy = y - cy;
    const float d = std::sqrt(dx * dx + dy * dy);
    float a = std::atan2(dx, -dy);  // 0 points up
    const float sector = 2 * kPi / 5;
    a = std::fabs(std::remainder(a, sector));  // 0 at a point, sector/2 between points
    // Edge of the star: from the point (r, 0) to the inner corner (0.4 r, sector / 2).
    const float inner = r * 0.4f;
    const float t = a / (sector / 2);
    const float edge = r * inner / (inner * (1 - t) + r * t + 1e-6f);
    return std::clamp(edge - d + 0.5f, 0.0f, 1.0f);
}

}  // namespace

Image PartyFlag() {
    // Sea-teal cloth with an orange wave through it, a white star of the north in the upper
    // corner and the party's name along the bottom; woven texture and a soft sheen.
    Image img(kSize, kSize, pal::Teal());
    const Field weave = FractalNoise(kSize, kSize, 64, 2, 0.5f, 3131);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float px = F(x) + 0.5f, py = F(y) + 0.5f;
            const float wave = 128.0f + 26.0f * std::sin(px / kSize * 2 * kPi * 1.25f + 0.6f);
            const float band = std::clamp(20.5f - std::fabs(py - wave), 0.0f, 1.0f);
            const float edge = std::clamp(25.5f - std::fabs(py - wave), 0.0f, 1.0f) - band;
            Blend(img, x, y, pal::Orange(), band);
            Blend(img, x, y, pal::OffWhite(), edge);
        }
    for (int y = 0; y < 110; ++y)
        for (int x = 0; x < 120; ++x) Blend(img, x, y, pal::OffWhite(), Star(F(x) + 0.5f, F(y) + 0.5f, 52, 50, 30));
    DrawTextCentred(img, FontStyle::SansBold, 34, "HAVRENNA", 128, 188, pal::OffWhite());
    DrawTextCentred(img, FontStyle::SansBold, 16, "2 0 2 7", 196, 42, pal::DeepNavy());
    // Cloth: a fine weave and a little shading towards the free edge.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float threads = ((x + y) % 2 == 0) ? 1.0f : 0.94f;
            const float k = (0.9f + 0.15f * weave.at(x, y)) * threads * (1.0f - 0.12f * F(x) / kSize);
            img.at(x, y) = Scale(img.at(x, y), k);
        }
    // The hem at the pole.
    FillRect(img, 0, 0, 8, kSize, Scale(pal::OffWhite(), 0.85f));
    for (int y = 12; y < kSize; y += 40) FillEllipse(img, 4, F(y), 2.5f, 2.5f, pal::Brass());
    Clamp(img);
    return img;
}

Image FireStrip() {
    // Along u the flame runs from its white-hot root to smoky red; across v it is hottest in
    // the middle of the ribbon, with tongues of noise licking along it.
    constexpr int kWidth = 256, kHeight = 64;
    const Field tongues = StretchedNoise(kWidth, kHeight, 16, 4, 4242);
    const Field flicker = FractalNoise(kWidth, kHeight, 8, 3, 0.5f, 4243);
    Field heat(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float u = (F(x) + 0.5f) / kWidth, v = (F(y) + 0.5f) / kHeight;
            const float across = 1.0f - std::pow(std::fabs(2.0f * v - 1.0f), 2.0f) * 0.55f;
            const float along = std::pow(1.0f - u, 0.7f);
            const float h = along * across + (tongues.at(x, y) - 0.5f) * 0.35f * u + (flicker.at(x, y) - 0.5f) * 0.12f;
            heat.at(x, y) = std::clamp(h, 0.0f, 1.0f);
        }
    const Ramp fire = {{0.0f, Hex(0x080000)}, {0.18f, Hex(0x4A0804)}, {0.38f, Hex(0xB02008)},
                       {0.58f, pal::Orange()}, {0.78f, Hex(0xFFC030)}, {1.0f, Hex(0xFFFCE8)}};
    return ColourMap(heat, fire);
}

}  // namespace pictures
