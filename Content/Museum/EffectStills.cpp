/*
 * Paints still pictures that imitate live demo effects, each on a 256 x 256 canvas except the 512
 * x 256 scroller. Each effect has a private maker function built from shared helpers: Hue for
 * colour wheels, Checker for tiles, Sphere and Triangle for shaded shapes, and MeshScene for a lit
 * backdrop. Noise and Rng use fixed seeds, so the pictures come out the same on every run.
 * EffectStill maps an effect name to its maker, runs it and passes the result through Clamp.
 */
#include "Content/Museum/EffectStills.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "Content/Art/Draw.h"
#include "Content/Art/Filters.h"
#include "Content/Art/Noise.h"
#include "Content/Art/Random.h"
#include "Content/Art/Text.h"
#include "Content/Museum/Palette.h"

namespace museum {

using namespace art;
namespace pal = palette;

namespace {

// Canvas side for every maker except Scroller; Triangle also clips its box to N - 1, so it expects
// an N-wide image.
constexpr int N = 256;
constexpr float kPi = 3.14159265f;

float F(int v) { return static_cast<float>(v); }

// A rainbow-ish palette index 0..1 (hue wheel).
Colour Hue(float h, float v = 1.0f) {
    // Wraps h into [0, 1), e.g. 1.25 becomes 0.25 and -0.1 becomes 0.9; then three clamped tents
    // give the hue: h = 0 gives (1, 0, 0) and h = 1/3 gives (0, 1, 0).
    h = h - std::floor(h);
    const float r = std::clamp(std::abs(h * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
    const float g = std::clamp(2.0f - std::abs(h * 6.0f - 2.0f), 0.0f, 1.0f);
    const float b = std::clamp(2.0f - std::abs(h * 6.0f - 4.0f), 0.0f, 1.0f);
    // v is not clamped, so PointTunnel's v of up to 1.2 gives channels above 1.
    return {r * v, g * v, b * v, 1.0f};
}

// Cell index is x * cells / size in integer steps, e.g. 16-pixel cells for size 64 and cells 4;
// odd parity of the two indices picks a, so pixel (0, 0) gets b.
Image Checker(int size, int cells, const Colour& a, const Colour& b) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) img.at(x, y) = (((x * cells / size) + (y * cells / size)) % 2) ? a : b;
    return img;
}

// Shaded sphere with a highlight: the vector balls, metaballs and the ray tracer.
void Sphere(Image& img, float cx, float cy, float r, const Colour& c) {
    // Scans the sphere's bounding box plus one pixel; dx and dy are pixel centres normalised by r,
    // so the disc is d2 < 1.
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
        for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
            const float dx = (F(x) + 0.5f - cx) / r, dy = (F(y) + 0.5f - cy) / r;
            const float d2 = dx * dx + dy * dy;
            if (d2 >= 1.0f) continue;
            // nz is the height of the unit hemisphere; diffuse lights from the upper left, and the
            // highlight uses a nearby direction raised to the 24th power so it stays small.
            const float nz = std::sqrt(1.0f - d2);
            const float diffuse = std::max(0.0f, -0.4f * dx - 0.5f * dy + 0.77f * nz);
            const float spec = std::pow(std::max(0.0f, -0.3f * dx - 0.4f * dy + 0.87f * nz), 24.0f);
            Colour s = Scale(c, 0.15f + 0.85f * diffuse);
            s = Lerp(s, Hex(0xFFFFFF), spec);
            // Edge alpha (1 - d2) * r * 0.5 softens only the rim; for r = 14 it reaches 1 once 1 -
            // d2 >= 1/7.
            Blend(img, x, y, s, std::clamp((1.0f - d2) * r * 0.5f, 0.0f, 1.0f));
        }
}

// Seven horizontal bars centred at 128 + 90 sin(bar * 0.55), each 21 rows whose brightness falls
// from 1 at the centre to 1/11 at the ends; later bars overwrite earlier ones where they overlap.
Image Copper() {
    Image img(N, N, pal::DeepNavy());
    for (int bar = 0; bar < 7; ++bar) {
        const float cy = 128.0f + 90.0f * std::sin(F(bar) * 0.55f);
        const Colour c = Hue(F(bar) / 7.0f);
        for (int k = -10; k <= 10; ++k) {
            const float t = 1.0f - std::abs(F(k)) / 11.0f;
            FillRect(img, 0, static_cast<int>(cy) + k, N, 1, Scale(c, t));
        }
    }
    return img;
}

// Maps heat 0 to 1 through black, dark red, orange and yellow to near white.
Image FirePalette(const Field& heat) {
    const Ramp ramp{{0.0f, Hex(0x000000)}, {0.3f, Hex(0x801000)}, {0.55f, Hex(0xF04000)}, {0.8f, Hex(0xFFC020)}, {1.0f, Hex(0xFFFFE0)}};
    return ColourMap(heat, ramp);
}

Image Fire() {
    // Heat grows down the image: y = 0 gives -0.35, clamped to 0, and y = 255 gives about 0.95;
    // noise shifts it by up to ±0.4.
    Field n = FractalNoise(N, N, 8, 4, 0.5f, 1301);
    Field heat(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) heat.at(x, y) = std::clamp(F(y) / F(N) * 1.3f - 0.35f + (n.at(x, y) - 0.5f) * 0.8f, 0.0f, 1.0f);
    return FirePalette(heat);
}

Image SinFire() {
    Field n = FractalNoise(N, N, 8, 3, 0.5f, 1907);
    Field heat(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Base row waves between 140 and 220; heat is 0 at 120 rows above the base and 1 at 20
            // rows below it.
            const float base = 180.0f + 40.0f * std::sin(F(x) * 0.05f);
            heat.at(x, y) = std::clamp((F(y) - base + 120.0f) / 140.0f + (n.at(x, y) - 0.5f) * 0.6f, 0.0f, 1.0f);
        }
    return FirePalette(heat);
}

Image Shadebob() {
    Field acc(N, N);
    // 160 discs of radius 24 (576 = 24 squared) follow a Lissajous path, each adding 0.03, so
    // overlaps keep climbing past 1 until the wrap below.
    for (int i = 0; i < 160; ++i) {
        const float t = F(i) * 0.06f;
        const float cx = 128 + 80 * std::sin(t * 1.3f), cy = 128 + 80 * std::sin(t * 1.7f + 1.0f);
        for (int y = -24; y <= 24; ++y)
            for (int x = -24; x <= 24; ++x)
                if (x * x + y * y < 576) {
                    const int px = static_cast<int>(cx) + x, py = static_cast<int>(cy) + y;
                    if (px >= 0 && py >= 0 && px < N && py < N) acc.at(px, py) += 0.03f;
                }
    }
    for (float& v : acc.values()) v = v - std::floor(v);  // the bobs wrap round the palette
    return ColourMap(acc, {{0.0f, pal::DeepNavy()}, {0.4f, pal::Teal()}, {0.7f, Hex(0xFFFFFF)}, {1.0f, pal::Orange()}});
}

// Disc radius grows from 4 to about 23.6 as the centre moves from x 40 to 218; unlike Shadebob,
// the sum is capped at 1, so the head saturates instead of wrapping.
Image ShadeComet() {
    Field acc(N, N);
    for (int i = 0; i < 90; ++i) {
        const float t = F(i) * 0.05f;
        const float cx = 40 + F(i) * 2.0f, cy = 128 + 60 * std::sin(t * 3.0f);
        const float r = 4.0f + F(i) * 0.22f;
        for (int y = static_cast<int>(-r); y <= static_cast<int>(r); ++y)
            for (int x = static_cast<int>(-r); x <= static_cast<int>(r); ++x)
                if (F(x * x + y * y) < r * r) {
                    const int px = static_cast<int>(cx) + x, py = static_cast<int>(cy) + y;
                    if (px >= 0 && py >= 0 && px < N && py < N) acc.at(px, py) = std::min(1.0f, acc.at(px, py) + 0.05f);
                }
    }
    return ColourMap(acc, {{0.0f, Hex(0x000000)}, {0.4f, Hex(0x3040C0)}, {0.8f, pal::Teal()}, {1.0f, Hex(0xFFFFFF)}});
}

Image RotoZoomer() {
    const Image tile = Checker(64, 4, pal::Orange(), pal::Navy());
    Image img(N, N);
    const float a = 0.5f, s = 1.6f;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Rotates pixel coordinates by 0.5 radians and divides by 1.6, so the tile appears
            // magnified 1.6 times.
            const float u = (F(x) * std::cos(a) - F(y) * std::sin(a)) / s;
            const float v = (F(x) * std::sin(a) + F(y) * std::cos(a)) / s;
            img.at(x, y) = tile.sample(u, v);
        }
    return img;
}

Image Zoom() {
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float dx = F(x) - 128, dy = F(y) - 128;
            const float r = std::sqrt(dx * dx + dy * dy) + 1.0f;
            // r is at least 1, so the log and the fmod stay non-negative; a ring repeats each time
            // the radius grows by e^(1/4), about 1.28.
            const float ring = std::fmod(std::log(r) * 4.0f, 1.0f);
            img.at(x, y) = Lerp(pal::DarkTeal(), pal::Amber(), ring);
        }
    return img;
}

Image TextureFlow() {
    Field n = FractalNoise(N, N, 4, 4, 0.5f, 77);
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Vertical sine stripes of period about 126 pixels whose phase the noise bends by up
            // to 9 radians.
            const float v = std::sin(F(x) * 0.05f + n.at(x, y) * 9.0f) * 0.5f + 0.5f;
            img.at(x, y) = Lerp(Hex(0x20105A), pal::Teal(), v);
        }
    return img;
}

Image SinFlag() {
    Image img(N, N, pal::DeepNavy());
    const Image flag = Checker(128, 8, pal::Teal(), Hex(0xF4F1E8));
    // The flag covers a 200 x 160 block at (28, 48); sampling at x * 0.64 and y * 0.8 stretches
    // the 128-pixel checker over it.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x) {
            // Each column is pushed down by up to 14 pixels, and the cosine of the same phase
            // darkens the slopes to between 0.5 and 1.
            const float wave = 14.0f * std::sin(F(x) * 0.05f + F(y) * 0.02f);
            const float shade = 0.75f + 0.25f * std::cos(F(x) * 0.05f + F(y) * 0.02f);
            const int px = 28 + x, py = 48 + y + static_cast<int>(wave);
            if (py >= 0 && py < N) img.at(px, py) = Scale(flag.sample(F(x) * 0.64f, F(y) * 0.8f), shade);
        }
    // The pole, just left of the flag.
    FillRect(img, 24, 30, 4, 210, Hex(0xC0C0C0));
    return img;
}

Image StarField() {
    Image img(N, N, Hex(0x000000));
    Rng rng(5150);
    for (int i = 0; i < 220; ++i) {
        const float x = rng.range(0, N), y = rng.range(0, N);
        const float depth = rng.uniform();
        const float dx = x - 128, dy = y - 128;
        // Each star streaks away from the centre in proportion to depth and distance, e.g. depth 1
        // at (228, 128) ends at x 236; width runs 0.6 to 2.2 and brightness 0.3 to 1.
        DrawLine(img, x, y, x + dx * depth * 0.08f, y + dy * depth * 0.08f, 0.6f + depth * 1.6f, Scale(Hex(0xFFFFFF), 0.3f + 0.7f * depth));
    }
    return img;
}

Image PointTunnel() {
    Image img(N, N, Hex(0x000000));
    for (int ring = 0; ring < 18; ++ring) {
        // z runs from 1 to 11.2, so ring radius 150 / z shrinks from 150 to about 13.4 and
        // brightness from 1.11 to about 0.19.
        const float z = 1.0f + F(ring) * 0.6f;
        const float r = 150.0f / z;
        const float cx = 128 + 30 * std::sin(F(ring) * 0.3f) / z * 3.0f, cy = 128 + 20 * std::cos(F(ring) * 0.25f) / z * 3.0f;
        for (int k = 0; k < 24; ++k) {
            const float a = F(k) / 24.0f * 2.0f * kPi;
            FillEllipse(img, cx + r * std::cos(a), cy + r * std::sin(a), 2.5f / std::sqrt(z) + 0.6f, 2.5f / std::sqrt(z) + 0.6f, Hue(F(ring) / 18.0f, 1.2f - z * 0.09f));
        }
    }
    return img;
}

Image VectorBalls() {
    Image img = LinearGradient(N, N, Hex(0x000010), Hex(0x102040), true);
    for (int i = 0; i < 12; ++i) {
        const float a = F(i) / 12.0f * 2.0f * kPi;
        // depth spans 0.4 to 1, giving radii of 5.6 to 14; spheres alternate orange and teal and
        // are drawn in index order, so later ones cover earlier ones.
        const float depth = 0.7f + 0.3f * std::sin(a * 2.0f);
        Sphere(img, 128 + 80 * std::cos(a), 128 + 50 * std::sin(a) * std::cos(a * 0.5f), 14 * depth, (i % 2) ? pal::Teal() : pal::Orange());
    }
    return img;
}

Image Metaballs() {
    const float bx[] = {90, 160, 128, 170}, by[] = {100, 90, 170, 160}, br[] = {40, 36, 44, 30};
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float f = 0;
            for (int k = 0; k < 4; ++k) {
                const float dx = F(x) - bx[k], dy = F(y) - by[k];
                // Each ball adds r squared over squared distance plus 1; the +1 keeps the sum
                // finite at the centre.
                f += br[k] * br[k] / (dx * dx + dy * dy + 1.0f);
            }
            // v starts at f = 0.8 and reaches 1 at f = 2.05; the colour reaches full teal at v =
            // 1/3, then moves towards white as v squared.
            const float v = std::clamp((f - 0.8f) * 0.8f, 0.0f, 1.0f);
            img.at(x, y) = Lerp(Hex(0x000020), Lerp(pal::Teal(), Hex(0xFFFFFF), v * v), std::min(1.0f, v * 3.0f));
        }
    return img;
}

// A flat-shaded triangle (the mesh effects).
void Triangle(Image& img, float x0, float y0, float x1, float y1, float x2, float y2, const Colour& c, float alpha = 1.0f) {
    // Bounding box clipped to the canvas; the +1 covers the truncation of the maximum.
    const int minX = std::max(0, static_cast<int>(std::min({x0, x1, x2}))), maxX = std::min(N - 1, static_cast<int>(std::max({x0, x1, x2})) + 1);
    const int minY = std::max(0, static_cast<int>(std::min({y0, y1, y2}))), maxY = std::min(N - 1, static_cast<int>(std::max({y0, y1, y2})) + 1);
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            const float px = F(x) + 0.5f, py = F(y) + 0.5f;
            // Three edge functions; accepting all >= 0 or all <= 0 fills the triangle for either
            // winding.
            const float e0 = (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
            const float e1 = (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1);
            const float e2 = (x0 - x2) * (py - y2) - (y0 - y2) * (px - x2);
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) Blend(img, x, y, c, alpha);
        }
}

Image Glenz() {
    Image img = LinearGradient(N, N, Hex(0x200030), Hex(0x000000), true);
    // Two overlapping translucent octahedra.
    for (int layer = 0; layer < 2; ++layer) {
        // Two layers, the outer larger and turned by 0.4; each draws 4 sides times 2 tips, 8
        // triangles at alpha 0.45 on an ellipse squashed to 0.35 of its height.
        const float cx = 128, cy = 128, r = layer ? 90.0f : 70.0f, rot = layer ? 0.4f : 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float a0 = rot + F(k) * kPi / 2, a1 = rot + F(k + 1) * kPi / 2;
            for (int s = 0; s < 2; ++s) {
                const float tipY = s ? cy + r : cy - r;
                Triangle(img, cx + r * std::cos(a0), cy + r * 0.35f * std::sin(a0), cx + r * std::cos(a1), cy + r * 0.35f * std::sin(a1), cx, tipY, Hue(F(k + layer * 2) / 8.0f + 0.5f), 0.45f);
            }
        }
    }
    return img;
}

Image MeshScene(const Colour& background, const std::function<void(Image&)>& paint) {
    // Radial gradient centred at (128, 110) with radius 200 fading to black; the paint callback
    // then draws over it.
    Image img = RadialGradient(N, N, 128, 110, 200, background, Hex(0x000000));
    paint(img);
    return img;
}

Image TeaPot() {
    return MeshScene(Hex(0x303848), [](Image& img) {
        Sphere(img, 128, 140, 70, Hex(0xC8C4B8));
        FillEllipse(img, 128, 78, 30, 8, Hex(0xA8A498));
        Sphere(img, 128, 70, 10, Hex(0xC8C4B8));
        DrawLine(img, 190, 120, 230, 90, 12, Hex(0xB0AC9F));
        DrawLine(img, 60, 120, 40, 150, 10, Hex(0xB0AC9F));
    });
}

Image Duck() {
    return MeshScene(Hex(0x1F6070), [](Image& img) {
        Sphere(img, 120, 160, 64, Hex(0xFFD21A));
        Sphere(img, 160, 90, 38, Hex(0xFFD21A));
        FillEllipse(img, 205, 98, 20, 8, pal::Orange());
        FillEllipse(img, 168, 80, 5, 6, Hex(0x101010));
    });
}

Image AmigaBall() {
    Image img(N, N, Hex(0xA0A0A0));
    for (int k = 0; k <= N; k += 32) {
        FillRect(img, k, 0, 1, N, Hex(0x8000A0));
        FillRect(img, 0, k, N, 1, Hex(0x8000A0));
    }
    // Shadow drawn before the ball, so the ball covers any overlap.
    FillEllipse(img, 150, 200, 70, 16, Hex(0x606060));
    const float cx = 128, cy = 118, r = 76;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float dx = (F(x) - cx) / r, dy = (F(y) - cy) / r;
            if (dx * dx + dy * dy >= 1.0f) continue;
            // Inside the disc |dx| < sqrt(1 - dy^2), so the asin argument stays within (-1, 1);
            // the 0.3 turns the pattern.
            const float lat = std::asin(dy), lon = std::asin(dx / std::sqrt(1.0f - dy * dy)) + 0.3f;
            // Bands of π/8 in latitude and longitude, with parity choosing red or white.
            const bool red = ((static_cast<int>(std::floor(lat * 8.0f / kPi)) + static_cast<int>(std::floor(lon * 8.0f / kPi))) & 1) != 0;
            img.at(x, y) = red ? Hex(0xE01010) : Hex(0xF8F8F8);
        }
    return img;
}

Image TextureTunnel() {
    const Image tile = Checker(64, 4, pal::Brass(), pal::DarkTeal());
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float dx = F(x) - 128, dy = F(y) - 128;
            const float dist = std::sqrt(dx * dx + dy * dy) + 0.5f;
            // u = 2048 / dist runs down the tunnel; v spans -64 to 64, two tile widths around the
            // circle.
            const float u = 2048.0f / dist, v = std::atan2(dy, dx) / kPi * 64.0f;
            // Dimmed towards the centre, reaching full brightness at distance 110.
            img.at(x, y) = Scale(tile.sample(u, v), std::min(1.0f, dist / 110.0f));
        }
    return img;
}

Image Feedback() {
    Image img(N, N, Hex(0x000000));
    // Counts down, so the largest square (k = 0, radius 110, unturned) is drawn last, on top; k =
    // 12 gives radius about 17.6, turned 1.44 radians.
    for (int k = 12; k >= 0; --k) {
        const float s = 1.0f - F(k) * 0.07f;
        const float a = F(k) * 0.12f;
        const float r = 110.0f * s;
        for (int side = 0; side < 4; ++side) {
            const float a0 = a + F(side) * kPi / 2, a1 = a + F(side + 1) * kPi / 2;
            DrawLine(img, 128 + r * std::cos(a0), 128 + r * std::sin(a0), 128 + r * std::cos(a1), 128 + r * std::sin(a1), 3.0f, Hue(F(k) / 13.0f, 1.0f - F(k) * 0.05f));
        }
    }
    return img;
}

Image CrossFade() {
    Image a = Checker(N, 8, pal::Teal(), pal::Navy());
    Image b = RadialGradient(N, N, 128, 128, 180, pal::Amber(), pal::Orange());
    Field mask(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) mask.at(x, y) = std::clamp((F(x) + F(y)) / 512.0f * 1.6f - 0.3f, 0.0f, 1.0f);
    // a is returned after Mix, so the result is whatever Mix leaves in a.
    Mix(a, b, mask);
    return a;
}

Image Vexel() {
    Image img = LinearGradient(N, N, Hex(0x4060A0), Hex(0xC0D0F0), true);
    // A chequered floor in perspective under three mirror spheres.
    for (int y = 150; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Floor depth from the row: y = 150 gives z about 133, y = 255 about 29.6; u spreads x
            // by depth.
            const float z = 4000.0f / (F(y) - 120.0f);
            const float u = (F(x) - 128) * z / 100.0f;
            const bool dark = ((static_cast<int>(std::floor(u / 20)) + static_cast<int>(std::floor(z / 20))) & 1) != 0;
            // Squares are 20 units on each axis; brightness min(1, 60 / z) dims far rows, to 0.45
            // at y = 150.
            img.at(x, y) = Scale(dark ? Hex(0x202020) : Hex(0xE0E0E0), std::min(1.0f, 60.0f / z));
        }
    Sphere(img, 80, 130, 40, Hex(0xD03030));
    Sphere(img, 170, 120, 46, Hex(0x30A0D0));
    Sphere(img, 128, 180, 28, Hex(0xE0C040));
    return img;
}

Image Scroller() {
    Image img = LinearGradient(512, 256, Hex(0x000000), Hex(0x0A1030), true);
    Rng rng(2027);
    for (int i = 0; i < 150; ++i) Blend(img, rng.below(512), rng.below(256), Hex(0xFFFFFF), rng.range(0.2f, 0.9f));
    // Lines of the invitation receding towards the horizon.
    const char* lines[] = {"HAVRENNA 2027", "INVITES YOU", "TO THE HARBOUR", "COME AND COMPETE"};
    int y = 200;
    int size = 40;
    // Lines go from the bottom up: sizes 40, 28, 19 and 13 at rows 200, 162, 133 and 110, shading
    // from orange at size 40 towards amber as they shrink.
    for (const char* line : lines) {
        DrawTextCentred(img, FontStyle::SansBold, size, line, 256, y, Lerp(pal::Amber(), pal::Orange(), F(size) / 40.0f));
        size = size * 7 / 10;
        y -= size + 10;
    }
    return img;
}

}  // namespace

Image EffectStill(std::string_view effectName) {
    // Built once on the first call; the key is the effect's name string.
    static const std::map<std::string, Image (*)()> makers = {
        {"effect_texturetunnel", TextureTunnel}, {"effect_mballs", Metaballs},
        {"effect_star_warz_scroller", Scroller}, {"effect_amiga_ball", AmigaBall},
        {"effect_duck", Duck},                   {"effect_teapot", TeaPot},
        {"effect_sinflag", SinFlag},             {"effect_vexel", Vexel},
        {"effect_ptunnel", PointTunnel},         {"effect_starfield", StarField},
        {"effect_vector_balls", VectorBalls},    {"effect_crossfade", CrossFade},
        {"effect_fire", Fire},                   {"effect_shade_comet", ShadeComet},
        {"effect_shade_bob", Shadebob},          {"effect_copper", Copper},
        {"effect_glenz", Glenz},                 {"effect_feedback", Feedback},
        {"effect_sinfire", SinFire},             {"effect_mzoom", Zoom},
        {"effect_texture_flow", TextureFlow},    {"effect_roto_zoomer", RotoZoomer},
    };
    const auto it = makers.find(std::string(effectName));
    // Unknown names return an empty picture without running any maker.
    if (it == makers.end()) return {};
    Image img = it->second();
    // Every maker's result passes through Clamp before it is returned.
    Clamp(img);
    return img;
}

}  // namespace museum
