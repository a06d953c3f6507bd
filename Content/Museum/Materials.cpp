/*
 * Generates the museum's procedural surface pictures, each 256 by 256 texels, from a seed and, for
 * three of them, a base colour or tint. Most generators follow the same pattern: start from a flat
 * or gradient image, scale it by one or more noise or pattern fields, draw shapes over it, and
 * finish with Clamp. Grain turns fractal noise into a brightness factor centred on 1, and several
 * generators share it. CofferedCeiling builds on Plaster and FloorInlay builds on Terrazzo, so a
 * change to either base also changes the composite. Offsets such as seed + 1 give each noise layer
 * of one picture its own stream while the whole picture stays tied to one seed.
 */
#include "Content/Museum/Materials.h"

#include <cmath>

#include "Content/Art/Draw.h"
#include "Content/Art/Filters.h"
#include "Content/Art/Noise.h"
#include "Content/Art/Patterns.h"
#include "Content/Art/Random.h"
#include "Content/Art/Text.h"
#include "Content/Museum/Palette.h"

namespace museum {

using namespace art;
namespace pal = palette;

namespace {
// Width and height of every picture here. Grain builds its noise at this size too, so its fields
// line up texel for texel with the images they scale.
constexpr int kSize = 256;

// A multiplicative grain in [1 - amount, 1 + amount].
Field Grain(int cells, int octaves, float amount, std::uint32_t seed) {
    Field f = FractalNoise(kSize, kSize, cells, octaves, 0.55f, seed);
    // For v in [0, 1] this gives a factor centred on 1: with amount 0.08, v = 0 gives 0.92, v =
    // 0.5 gives 1.0 and v = 1 gives 1.08.
    for (float& v : f.values()) v = 1.0f + (v - 0.5f) * 2.0f * amount;
    return f;
}
}  // namespace

Image Plaster(const Colour& base, std::uint32_t seed) {
    Image img(kSize, kSize, base);
    // Broad cloudiness (4 cells, 5 octaves, ±8%) comes first. The second layer uses seed + 1 so
    // that it is not the same noise.
    Modulate(img, Grain(4, 5, 0.08f, seed));
    // Fine trowel speckle.
    Modulate(img, Grain(64, 2, 0.03f, seed + 1));
    Clamp(img);
    return img;
}

Image NavyPanel(std::uint32_t seed) {
    Image img(kSize, kSize, pal::Navy());
    Modulate(img, Grain(8, 4, 0.1f, seed));
    // Raised panels with a brass rail along the top.
    const Pattern panels = Tiles(kSize, kSize, 2, 10, seed);
    // Panel heights are blurred before Relief, so the raised edges shade as soft bevels rather
    // than one-texel steps.
    Modulate(img, Relief(Blur(panels.height, 2), -1.0f, -1.0f, 1.5f));
    // A 6-texel brass band covers rows 0–5, and a one-row highlight on row 1 is drawn after it.
    // Reversing the order would let the band cover the highlight.
    FillRect(img, 0, 0, kSize, 6, pal::Brass());
    FillRect(img, 0, 1, kSize, 1, pal::LightBrass());
    Clamp(img);
    return img;
}

Image WoodGrain(const Colour& base, std::uint32_t seed) {
    Field rings = StretchedNoise(kSize, kSize, 2, 16, seed);
    Field fine = StretchedNoise(kSize, kSize, 4, 64, seed + 3);
    Field grain(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Each whole unit of v is one full sine cycle. The rings field contributes up to 6
            // bands over its range, and the fine field adds a wobble of up to 0.8 of a cycle.
            const float v = rings.at(x, y) * 6.0f + fine.at(x, y) * 0.8f;
            grain.at(x, y) = 0.5f + 0.5f * std::sin(v * 6.2831853f);
        }
    // Ramp stops: grain 0 gives 60% of base, grain 0.6 gives base itself and grain 1 gives 130%,
    // so light rings can pass the top of the colour range before Clamp.
    const Ramp ramp{{0.0f, Scale(base, 0.6f)}, {0.6f, base}, {1.0f, Scale(base, 1.3f)}};
    Image img = ColourMap(grain, ramp);
    Clamp(img);
    return img;
}

Image OakFloor(std::uint32_t seed) {
    const Pattern boards = Planks(kSize, kSize, 8, 2, seed);
    Image img(kSize, kSize);
    Field rings = StretchedNoise(kSize, kSize, 2, 24, seed + 11);
    Field fine = StretchedNoise(kSize, kSize, 4, 96, seed + 12);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float cell = boards.cell.at(x, y);
            // Adding the board's cell value shifts the ring phase per board, so neighbouring
            // planks do not share one continuous grain. The factor 7 sets how many rings appear.
            const float v = (rings.at(x, y) + cell) * 7.0f + fine.at(x, y);
            const float g = 0.5f + 0.5f * std::sin(v * 6.2831853f);
            // The mix stays between 35% and 85% of the way towards Oak, so no plank is pure
            // DarkOak or pure Oak.
            Colour c = Lerp(pal::DarkOak(), pal::Oak(), 0.35f + 0.5f * g);
            c = Scale(c, 0.8f + 0.4f * cell);
            // Joint darkening: height 1 keeps full brightness, and height 0 (the gap between
            // boards) leaves 35%.
            img.at(x, y) = Scale(c, 0.35f + 0.65f * boards.height.at(x, y));
        }
    Clamp(img);
    return img;
}

Image Terrazzo(std::uint32_t seed) {
    Image img(kSize, kSize, Hex(0xCFC8BA));
    Modulate(img, Grain(4, 4, 0.06f, seed));
    Rng rng(seed);
    const Colour chips[] = {Hex(0x6E6A64), Hex(0x2B3B4F), pal::Teal(), Hex(0xA8674A), Hex(0xF2EFE8)};
    // Draws 900 chips, each nine times. rng.below(5) must match the five entries of chips. Every
    // draw takes values from the same Rng, so changing the chip count or the draw order changes
    // all later chips.
    for (int i = 0; i < 900; ++i) {
        const float x = rng.range(0, kSize), y = rng.range(0, kSize);
        const float r = rng.range(0.8f, 3.2f);
        const Colour c = chips[rng.below(5)];
        // Draw wrapped copies so chips crossing an edge continue on the other side.
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox)
                FillEllipse(img, x + static_cast<float>(ox * kSize), y + static_cast<float>(oy * kSize), r, r * rng.range(0.6f, 1.0f), c);
    }
    Clamp(img);
    return img;
}

Image MarbleTiles(std::uint32_t seed) {
    const Pattern tiles = Tiles(kSize, kSize, 2, 3, seed);
    Field veins = FractalNoise(kSize, kSize, 4, 5, 0.6f, seed + 1);
    Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Quadrant checkerboard: a texel is dark where exactly one of x and y is below 128.
            // For example, (10, 200) is dark and (10, 10) is light.
            const bool dark = (x < kSize / 2) != (y < kSize / 2);
            const float v = std::abs(std::sin((veins.at(x, y) * 9.0f + static_cast<float>(x + y) / 90.0f) * 3.14159f));
            // The eighth power keeps veins thin: v = 0 gives 1, while v = 0.5 gives about 0.004.
            // The (x + y) / 90 term drifts the phase diagonally across the picture.
            const float vein = std::pow(1.0f - v, 8.0f);
            Colour base = dark ? Hex(0x1B2333) : Hex(0xE6E1D6);
            Colour veinColour = dark ? Hex(0x8A8F9C) : Hex(0x7D7A74);
            Colour c = Lerp(base, veinColour, vein * 0.8f);
            // Tile height scales brightness from 55% in the joints up to 100% on the tile faces.
            img.at(x, y) = Scale(c, 0.55f + 0.45f * tiles.height.at(x, y));
        }
    Clamp(img);
    return img;
}

Image CofferedCeiling(std::uint32_t seed) {
    Image img = Plaster(Hex(0xD8D2C4), seed);
    const Pattern coffers = Tiles(kSize, kSize, 2, 18, seed);
    // Relief of the blurred coffer heights shades their edges. The depth field then scales height
    // 0 to 75% and leaves height 1 at full brightness.
    Modulate(img, Relief(Blur(coffers.height, 3), 1.0f, 1.0f, 2.5f));
    Field depth = coffers.height;
    for (float& v : depth.values()) v = 0.75f + 0.25f * v;
    Modulate(img, depth);
    Clamp(img);
    return img;
}

Image CeilingLight(std::uint32_t seed) {
    // The gradient is centred on the picture with radius 180, so the corners (about 181 from the
    // centre) reach almost the outer colour.
    Image img = RadialGradient(kSize, kSize, 128, 128, 180, Hex(0xFFF6E0), Hex(0xF2D9A0));
    Modulate(img, Grain(16, 2, 0.02f, seed));
    // A 10-texel brass border, then a 2-texel light line just inside it at an inset of 10.
    StrokeRect(img, 0, 0, kSize, kSize, 10, pal::Brass());
    StrokeRect(img, 10, 10, kSize - 20, kSize - 20, 2, pal::LightBrass());
    Clamp(img);
    return img;
}

Image Concrete(std::uint32_t seed) {
    Image img(kSize, kSize, Hex(0x8C8B86));
    Modulate(img, Grain(4, 6, 0.12f, seed));
    // Form-work seams and tie holes.
    FillRect(img, 0, 0, kSize, 2, Hex(0x5E5D59));
    // The seams lie on rows 0–1 and 128–129, half a picture apart, so a repeated picture shows one
    // every 128 texels. The tie holes sit on the 64/192 grid between them.
    FillRect(img, 0, 128, kSize, 2, Hex(0x5E5D59));
    for (int y : {64, 192})
        for (int x : {64, 192}) FillEllipse(img, static_cast<float>(x), static_cast<float>(y), 4, 4, Hex(0x3C3B38));
    Clamp(img);
    return img;
}

Image BrushedMetal(const Colour& tint, std::uint32_t seed) {
    Field streaks = StretchedNoise(kSize, kSize, 2, 128, seed);
    Field broad = FractalNoise(kSize, kSize, 2, 3, 0.5f, seed + 1);
    Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            img.at(x, y) = Scale(tint, 0.75f + 0.3f * streaks.at(x, y) + 0.15f * (broad.at(x, y) - 0.5f));
    Clamp(img);
    return img;
}

Image WarehouseBrick(std::uint32_t seed) {
    const Pattern bricks = Bricks(kSize, kSize, 8, 4, 4, seed);
    Field grain = Grain(16, 4, 0.15f, seed + 1);
    Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float cell = bricks.cell.at(x, y);
            Colour brick = Lerp(Hex(0x6B2E22), Hex(0x9A4A32), cell);
            brick = Scale(brick, grain.at(x, y));
            const Colour mortar = Scale(Hex(0x8D877B), grain.at(x, y));
            // Height selects mortar at 0 and brick at 1. Both are scaled by the same grain value,
            // so the speckle runs unbroken across the joints.
            img.at(x, y) = Lerp(mortar, brick, bricks.height.at(x, y));
        }
    Modulate(img, Relief(bricks.height, -1.0f, -1.0f, 1.2f));
    Clamp(img);
    return img;
}

Image StoneBlocks(std::uint32_t seed) {
    const Pattern blocks = Bricks(kSize, kSize, 2, 2, 4, seed);
    Image img(kSize, kSize, Hex(0xB7B0A2));
    Modulate(img, Grain(8, 5, 0.1f, seed + 1));
    Field shade = blocks.cell;
    // Each block gets a shade between 0.9 and 1.05 from its cell value.
    for (float& v : shade.values()) v = 0.9f + 0.15f * v;
    Modulate(img, shade);
    Field joints = blocks.height;
    // In the joints, height 0 falls to 45%, while height 1 stays at full brightness.
    for (float& v : joints.values()) v = 0.45f + 0.55f * v;
    Modulate(img, joints);
    Clamp(img);
    return img;
}

Image Velvet(std::uint32_t seed) {
    Field folds = StretchedNoise(kSize, kSize, 8, 1, seed);
    Field fine = Grain(64, 2, 0.06f, seed + 1);
    Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            img.at(x, y) = Scale(Hex(0x7A1026), (0.6f + 0.6f * folds.at(x, y)) * fine.at(x, y));
    Clamp(img);
    return img;
}

Image NightWindow(std::uint32_t seed) {
    // The harbour at night through a mullioned window: sky, the sea, the lights on the quay.
    Image img = LinearGradient(kSize, kSize, Hex(0x05081A), Hex(0x12305A), true);
    Rng rng(seed);
    // Places 120 stars on rows 0–139 only, above the sea, which starts at row 160.
    for (int i = 0; i < 120; ++i) Blend(img, rng.below(kSize), rng.below(140), Hex(0xFFFFFF), rng.range(0.3f, 1.0f));
    FillEllipse(img, 190, 50, 14, 14, Hex(0xF4F1DC));
    FillRect(img, 0, 160, kSize, 96, Hex(0x061324));
    // Fourteen quay lights, one in three of them orange. Each casts a reflection of ten dots 8
    // rows apart, from row 164 to 236, jittered by -2 to +2 in x. The dots fade from alpha 0.5 at
    // k = 0 to 0.095 at k = 9.
    for (int i = 0; i < 14; ++i) {
        const float x = rng.range(0, kSize);
        const Colour light = rng.below(3) == 0 ? pal::Orange() : pal::Amber();
        FillEllipse(img, x, 158, 2, 2, light);
        for (int k = 0; k < 10; ++k) Blend(img, static_cast<int>(x) + rng.below(5) - 2, 164 + k * 8, light, 0.5f - 0.045f * static_cast<float>(k));
    }
    // Drawn after the lights, so the quay covers the upper part of each lamp dot (rows 156–157).
    FillRect(img, 0, 150, kSize, 8, Hex(0x141414));  // the quay
    // The mullions and outer frame come last so they lie over the sky, sea and lights: a cross of
    // 8-texel bars at 124–131, then an 8-texel border.
    FillRect(img, 124, 0, 8, kSize, pal::Black());
    FillRect(img, 0, 124, kSize, 8, pal::Black());
    StrokeRect(img, 0, 0, kSize, kSize, 8, pal::Black());
    Clamp(img);
    return img;
}

Image FloorInlay(std::uint32_t seed) {
    Image img = Terrazzo(seed);
    // Each smaller disc covers the centre of the previous one, which leaves rings: brass between
    // radii 112 and 120, navy down to 80, teal between 72 and 80, and navy inside.
    FillEllipse(img, 128, 128, 120, 120, pal::Brass());
    FillEllipse(img, 128, 128, 112, 112, pal::Navy());
    FillEllipse(img, 128, 128, 80, 80, pal::Teal());
    FillEllipse(img, 128, 128, 72, 72, pal::Navy());
    // A compass star of the harbour.
    for (int k = 0; k < 8; ++k) {
        // Eight rays 0.7853982 rad (45 degrees) apart. Even k give long light-brass rays of radius
        // 104 and width 8; odd k give short orange rays of radius 60 and width 5.
        const float a = static_cast<float>(k) * 0.7853982f;
        const float r = (k % 2) ? 60.0f : 104.0f;
        DrawLine(img, 128, 128, 128 + r * std::cos(a), 128 + r * std::sin(a), (k % 2) ? 5.0f : 8.0f, (k % 2) ? pal::Orange() : pal::LightBrass());
    }
    // Centred 78 below the middle, which places the text in the navy band between radii 80 and
    // 112.
    DrawTextCentred(img, FontStyle::SansBold, 18, "HAVRENNA", 128, 206, pal::LightBrass());
    Clamp(img);
    return img;
}

}  // namespace museum
