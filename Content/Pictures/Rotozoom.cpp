#include <algorithm>
#include <cmath>

#include "Content/Art/Draw.h"
#include "Content/Art/Filters.h"
#include "Content/Art/Noise.h"
#include "Content/Museum/Palette.h"
#include "Content/Pictures/Pictures.h"

namespace pictures {

using namespace art;
namespace pal = museum::palette;

namespace {

constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;

float F(int v) { return static_cast<float>(v); }

// Shortest distance between two coordinates on a ring of `size` (the tile wraps).
float WrapDelta(float a, float b, float size) {
    float d = std::fabs(a - b);
    return std::min(d, size - d);
}

// Coverage of a ring of radius r and half-width hw around (cx, cy) on the wrapping tile.
float Ring(float x, float y, float cx, float cy, float r, float hw) {
    const float dx = WrapDelta(x, cx, kSize), dy = WrapDelta(y, cy, kSize);
    const float d = std::sqrt(dx * dx + dy * dy);
    return std::clamp(hw + 0.5f - std::fabs(d - r), 0.0f, 1.0f);
}

// The compass rose: eight points, the four long ones split into a lit and a shaded half.
// Returns coverage, and through `shade` which half of the point a pixel is on.
float Rose(float x, float y, float cx, float cy, float radius, float& shade, bool& cardinal) {
    const float dx = x - cx, dy = y - cy;
    const float r = std::sqrt(dx * dx + dy * dy);
    float a = std::atan2(dy, dx);
    if (a < 0) a += 2 * kPi;
    const float sector = kPi / 4;
    const int k = static_cast<int>(a / sector) % 8;
    const float local = a - F(k) * sector;  // 0..pi/4 inside the sector
    // Distance in angle from the nearer point axis.
    const bool towardsNext = local > sector / 2;
    const float off = towardsNext ? sector - local : local;
    const int axis = towardsNext ? (k + 1) % 8 : k;
    cardinal = axis % 2 == 0;
    const float length = cardinal ? radius : radius * 0.62f;
    const float width = 0.5f;  // of the point's base, in radians at the centre
    // The point narrows linearly from its base to its tip.
    const float edge = width * (1.0f - r / length);
    shade = towardsNext ? 0.55f : 1.0f;
    const float inside = (edge - off) * r;  // roughly in pixels
    return r > length ? 0.0f : std::clamp(inside + 0.5f, 0.0f, 1.0f);
}

}  // namespace

Image RotozoomTile() {
    // Navy plaster with a faint grain, darker towards the tile's corners.
    const Field grain = FractalNoise(kSize, kSize, 8, 4, 0.55f, 40411);
    Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = WrapDelta(F(x) + 0.5f, 64, kSize) / 64, dy = WrapDelta(F(y) + 0.5f, 64, kSize) / 64;
            const float vignette = 1.0f - 0.35f * std::sqrt(dx * dx + dy * dy);
            img.at(x, y) = Scale(Lerp(pal::DeepNavy(), pal::Navy(), grain.at(x, y)), vignette);
        }
    // Quarter discs of teal at the corners join into whole discs across the tiling.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float px = F(x) + 0.5f, py = F(y) + 0.5f;
            const float dx = WrapDelta(px, 0, kSize), dy = WrapDelta(py, 0, kSize);
            const float d = std::sqrt(dx * dx + dy * dy);
            const float disc = std::clamp(26.5f - d, 0.0f, 1.0f);
            Blend(img, x, y, Scale(pal::DarkTeal(), 0.8f + 0.4f * (1.0f - d / 26.0f)), disc);
            Blend(img, x, y, pal::Teal(), Ring(px, py, 0, 0, 22.0f, 1.2f));
            Blend(img, x, y, pal::Orange(), std::clamp(6.5f - d, 0.0f, 1.0f));
            // The brass rim around the rose, and a thin one around the corner disc.
            Blend(img, x, y, pal::Brass(), Ring(px, py, 64, 64, 47.0f, 2.2f));
            Blend(img, x, y, pal::LightBrass(), Ring(px, py, 64, 64, 47.0f, 0.7f) * 0.8f);
            Blend(img, x, y, pal::Brass(), Ring(px, py, 0, 0, 27.0f, 0.9f));
            // Tick marks on the rim, every 15 degrees.
            const float a = std::atan2(py - 64, px - 64);
            const float tick = std::fabs(std::remainder(a, kPi / 12)) * 47.0f;
            const float rr = std::sqrt((px - 64) * (px - 64) + (py - 64) * (py - 64));
            if (rr > 38.0f && rr < 44.0f) Blend(img, x, y, pal::LightBrass(), std::clamp(1.2f - tick, 0.0f, 1.0f));
        }
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float shade = 1.0f;
            bool cardinal = false;
            const float cover = Rose(F(x) + 0.5f, F(y) + 0.5f, 64, 64, 37.0f, shade, cardinal);
            if (cover <= 0.0f) continue;
            const Colour base = cardinal ? Lerp(pal::Orange(), pal::Amber(), shade - 0.55f) : pal::Teal();
            Blend(img, x, y, Scale(base, shade), cover);
        }
    FillEllipse(img, 64, 64, 5, 5, pal::LightBrass());
    FillEllipse(img, 64, 64, 2.2f, 2.2f, pal::DeepNavy());
    Clamp(img);
    return img;
}

}  // namespace pictures
