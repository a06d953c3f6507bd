/*
 * Paints one harbour, with sky, sea, a warehouse on a quay and a lighthouse, under two Light sets.
 * HarbourView draws fixed layers, each over the last, and the Light picks their colours and
 * whether the night extras appear: stars, moon, lit windows, neon, beam and reflections.
 * CrossfadePicture stacks the night view above the dusk view in a single 256 × 512 image.
 */
#include <algorithm>
#include <cmath>

#include "Content/Art/Draw.h"
#include "Content/Art/Filters.h"
#include "Content/Art/Noise.h"
#include "Content/Art/Random.h"
#include "Content/Art/Text.h"
#include "Content/Museum/Palette.h"
#include "Content/Pictures/Pictures.h"

namespace pictures {

using namespace art;
namespace pal = museum::palette;

namespace {

constexpr int kSize = 256;
constexpr int kHorizon = 140;
constexpr int kWaterline = 200;  // the quay's foot
// The warehouse outline: walls from x 14 to 168 and from y 104 to 186, with the gable's apex at y
// 66.
constexpr int kWallTop = 104, kWallBottom = 186, kWallLeft = 14, kWallRight = 168, kApex = 66;

float F(int v) { return static_cast<float>(v); }

struct Light {
    Colour skyTop, skyHorizon, sea, silhouette, wall, windowColour;
    float windowGlow;
    bool night;
};

Light DuskLight() {
    return {Hex(0x1A2350), Hex(0xF29A4A), Hex(0x3A3A5A), Hex(0x1C1420), Hex(0x5A3428), Hex(0x6A4A3A), 0.0f, false};
}

Light NightLight() {
    return {Hex(0x03050E), Hex(0x14254A), Hex(0x0A1024), Hex(0x05060C), Hex(0x151620), pal::Amber(), 1.0f, true};
}

// True inside the warehouse's outline: walls and the gable above them.
bool InWarehouse(float x, float y) {
    if (x < kWallLeft || x > kWallRight || y > kWallBottom) return false;
    if (y >= kWallTop) return true;
    const float mid = (kWallLeft + kWallRight) * 0.5f;
    const float half = (kWallRight - kWallLeft) * 0.5f + 6.0f;  // the eaves overhang
    // The gable is a triangle overhanging each wall by 6 px: at the centre, x 91, the outline
    // starts at y 66; at the wall edge, x 14, it starts at about y 101.
    return y >= kApex + (kWallTop - kApex) * std::fabs(x - mid) / half;
}

void Sky(Image& img, const Light& l) {
    for (int y = 0; y < kHorizon; ++y) {
        // An exponent above 1 holds the top colour longer: halfway down, at y 70, t is about 0.33.
        const float t = std::pow(F(y) / kHorizon, 1.6f);
        const Colour c = Lerp(l.skyTop, l.skyHorizon, t);
        for (int x = 0; x < kSize; ++x) img.at(x, y) = c;
    }
}

void SunOrMoon(Image& img, const Light& l) {
    if (l.night) {
        // A fixed seed sets where the 90 stars fall, and each star's brightness fades toward the
        // horizon.
        Rng rng(7321);
        for (int i = 0; i < 90; ++i) {
            const float x = rng.range(0, kSize), y = rng.range(0, kHorizon - 20);
            const float b = rng.range(0.25f, 1.0f);
            Blend(img, static_cast<int>(x), static_cast<int>(y), Hex(0xFFFFFF), b * (1.0f - y / kHorizon));
        }
        const Image glow = RadialGradient(kSize, kSize, 206, 44, 60, Hex(0x5A7AB0), Hex(0x000000));
        for (int y = 0; y < kHorizon; ++y)
            for (int x = 0; x < kSize; ++x) {
                Colour& p = img.at(x, y);
                // The glow is added rather than blended, so channels may pass 1; HarbourView calls
                // Clamp after all layers.
                p.r += glow.at(x, y).r * 0.5f;
                p.g += glow.at(x, y).g * 0.5f;
                p.b += glow.at(x, y).b * 0.5f;
            }
        FillEllipse(img, 206, 44, 13, 13, Hex(0xF4F0DC));
    } else {
        const Image glow = RadialGradient(kSize, kSize, 64, kHorizon, 110, pal::Amber(), Hex(0x000000));
        for (int y = 0; y < kHorizon; ++y)
            for (int x = 0; x < kSize; ++x) {
                Colour& p = img.at(x, y);
                p.r += glow.at(x, y).r * 0.6f;
                p.g += glow.at(x, y).g * 0.45f;
                p.b += glow.at(x, y).b * 0.2f;
            }
        for (int y = 0; y < kHorizon; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = F(x) + 0.5f - 64, dy = F(y) + 0.5f - (kHorizon + 4);
                const float d = std::sqrt(dx * dx + dy * dy);
                // A disc of radius about 24, centred 4 px below the horizon and painted only above
                // it; the clamp gives it a one-pixel soft edge.
                Blend(img, x, y, Hex(0xFFE0A0), std::clamp(24.5f - d, 0.0f, 1.0f));
            }
        // Long thin clouds lit from below.
        for (int k = 0; k < 5; ++k) {
            // Five clouds, 17 px apart from y 40, whose horizontal radius shrinks from 46 to 30;
            // (k·67) mod 170 scatters them, so k = 2 sits at x 174.
            const float cy = 40.0f + F(k) * 17.0f, cx = 40.0f + F((k * 67) % 170);
            FillEllipse(img, cx, cy, 46.0f - F(k) * 4, 2.5f, Colour{0.95f, 0.55f, 0.45f, 0.45f});
        }
    }
}

void Sea(Image& img, const Light& l) {
    const Field ripples = StretchedNoise(kSize, kSize, 4, 64, 5512);
    for (int y = kHorizon; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float t = F(y - kHorizon) / F(kSize - kHorizon);
            // The sky mirrored, darkening towards the viewer, broken into ripples.
            const Colour mirrored = Lerp(l.skyHorizon, l.skyTop, std::min(1.0f, t * 1.5f));
            // The mirrored sky reaches skyTop at t = 2/3, and the sea colour's share grows from
            // 35% at the horizon to 75% at the bottom.
            Colour c = Lerp(mirrored, l.sea, 0.35f + 0.4f * t);
            c = Scale(c, 0.75f + 0.5f * ripples.at(x, y));
            img.at(x, y) = c;
        }
    // A far shore on the horizon.
    for (int x = 0; x < kSize; ++x) {
        // Two sines of different period give an uneven shoreline a few pixels high, in the
        // silhouette colour eased 30% toward the horizon colour.
        const float h = 3.0f + 3.0f * std::sin(F(x) * 0.05f) + 2.0f * std::sin(F(x) * 0.13f + 1.0f);
        FillRect(img, x, kHorizon - static_cast<int>(h), 1, static_cast<int>(h) + 1, Lerp(l.silhouette, l.skyHorizon, 0.3f));
    }
    if (!l.night) {
        // The sun's road on the water.
        for (int y = kHorizon; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float spread = 6.0f + F(y - kHorizon) * 0.35f;
                // A Gaussian across x, centred on the sun's x of 64: 6 px wide at the horizon and
                // widening 0.35 px per row to about 46 at the bottom, broken up by the ripples.
                const float k = std::exp(-std::pow((F(x) - 64) / spread, 2.0f)) * (0.5f + 0.5f * ripples.at(x, y));
                Blend(img, x, y, Hex(0xFFC070), k * 0.8f);
            }
    } else {
        for (int y = kHorizon; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float spread = 4.0f + F(y - kHorizon) * 0.25f;
                // The moon's road is centred on x 206 and narrower, with the ripples setting its
                // brightness directly.
                const float k = std::exp(-std::pow((F(x) - 206) / spread, 2.0f)) * ripples.at(x, y);
                Blend(img, x, y, Hex(0xC8D4F0), k * 0.6f);
            }
    }
}

void Warehouse(Image& img, const Light& l) {
    const Field grain = FractalNoise(kSize, kSize, 32, 3, 0.5f, 6060);
    // The quay under it, in dark stone.
    for (int y = kWallBottom; y < kWaterline; ++y)
        for (int x = 0; x < 182; ++x) img.at(x, y) = Scale(l.silhouette, 0.9f + 0.3f * grain.at(x, y));
    for (int y = kApex; y <= kWallBottom; ++y)
        for (int x = kWallLeft - 8; x <= kWallRight + 8; ++x) {
            if (!InWarehouse(F(x) + 0.5f, F(y) + 0.5f)) continue;
            // Brick courses: a darker joint every fourth row.
            const float joint = (y % 4 == 0) ? 0.8f : 1.0f;
            // By day the left 50 px catch the sun: the factor is 1.35 at x 14, 1.175 at x 39 and
            // 1.0 from x 64.
            const float rim = l.night ? 1.0f : 1.0f + 0.35f * std::max(0.0f, 1.0f - F(x - kWallLeft) / 50.0f);
            img.at(x, y) = Scale(l.wall, (0.85f + 0.3f * grain.at(x, y)) * joint * rim);
        }
    // The roof edge.
    const float mid = (kWallLeft + kWallRight) * 0.5f;
    DrawLine(img, kWallLeft - 6, kWallTop, mid, kApex, 3.0f, Scale(l.silhouette, 0.8f));
    DrawLine(img, mid, kApex, kWallRight + 6, kWallTop, 3.0f, Scale(l.silhouette, 0.8f));
    // Two rows of tall arched windows and a big door in the middle.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 8; ++col) {
            if (row == 1 && (col == 3 || col == 4)) continue;
            const float wx = F(kWallLeft) + 12.0f + F(col) * 18.5f, wy = row ? 150.0f : 116.0f;
            // At night, (col·5 + row) mod 3 gives 0, 1 or 2, mixing 0%, 20% or 40% of pale yellow
            // into each lit window.
            const Colour lit = l.night ? Lerp(l.windowColour, Hex(0xFFF0C0), 0.2f * F((col * 5 + row) % 3)) : l.windowColour;
            FillRect(img, static_cast<int>(wx), static_cast<int>(wy), 9, 20, lit);
            FillEllipse(img, wx + 4.5f, wy, 4.5f, 4.5f, lit);
            FillRect(img, static_cast<int>(wx) + 4, static_cast<int>(wy) - 2, 1, 22, Scale(l.wall, 0.5f));
            FillRect(img, static_cast<int>(wx), static_cast<int>(wy) + 9, 9, 1, Scale(l.wall, 0.5f));
        }
    const Colour door = l.night ? Lerp(pal::Amber(), Hex(0xFFE8B0), 0.4f) : Scale(l.wall, 0.45f);
    FillRect(img, 78, 150, 26, 36, door);
    FillEllipse(img, 91, 150, 13, 8, door);
    // The party's name on the gable: painted by day, a teal neon at night.
    if (l.night) {
        Image glow(kSize, kSize, Colour{0, 0, 0, 0});
        DrawTextCentred(glow, FontStyle::SansBold, 13, "HAVRENNA", 91, 84, pal::Teal());
        // The text, drawn on a transparent layer, is blurred and pasted twice for a stronger halo,
        // then sharp pale text goes on top.
        const Image blurred = Blur(glow, 3);
        Paste(img, blurred, 0, 0);
        Paste(img, blurred, 0, 0);
        DrawTextCentred(img, FontStyle::SansBold, 13, "HAVRENNA", 91, 84, Hex(0xC8FFF4));
    } else {
        DrawTextCentred(img, FontStyle::SansBold, 13, "HAVRENNA", 91, 84, Hex(0xD8C8B0));
    }
}

void Lighthouse(Image& img, const Light& l) {
    // A rock, a tapering tower with bands, the lamp room on top.
    FillEllipse(img, 218, 176, 26, 9, Scale(l.silhouette, 1.2f));
    for (int y = 84; y < 174; ++y) {
        // The tower widens from a half-width of 5 px at y 84 to about 9 at the bottom, and its
        // bands alternate every 15 rows.
        const float half = 5.0f + F(y - 84) * 0.045f;
        const bool band = ((y - 84) / 15) % 2 == 1;
        const Colour c = l.night ? Scale(band ? Hex(0x401818) : Hex(0x2A2A30), 1.0f)
                                 : (band ? Hex(0xB03A2A) : Hex(0xD8C8B8));
        for (int x = static_cast<int>(218 - half); x <= static_cast<int>(218 + half); ++x) {
            const float side = (F(x) - 218) / half;  // lit from the sun on the left
            // By day the right half darkens by up to 45% at its edge; at night the factor is a
            // flat 0.9.
            img.at(x, y) = Scale(c, l.night ? 0.9f : 1.0f - 0.45f * std::max(0.0f, side));
        }
    }
    FillRect(img, 210, 80, 17, 4, l.silhouette);
    const Colour lamp = l.night ? Hex(0xFFF4C0) : Hex(0x807860);
    FillRect(img, 213, 70, 11, 10, lamp);
    FillRect(img, 212, 66, 13, 4, l.silhouette);
    if (l.night) {
        // The beam sweeping out to sea on the left, soft-edged.
        for (int y = 40; y < 110; ++y)
            for (int x = 0; x < 213; ++x) {
                const float dx = 218.0f - F(x), dy = F(y) - 75.0f;
                const float slope = dy / dx;
                // Brightness falls off as the slope moves from 0.05, over a width of 0.06, giving
                // a slightly downward beam, and beyond 40 px with distance: at x 118 it is 0.4 of
                // full.
                const float k = std::exp(-std::pow((slope - 0.05f) / 0.06f, 2.0f)) * std::min(1.0f, 40.0f / dx);
                Blend(img, x, y, Hex(0xFFF4C8), k * 0.35f);
            }
        FillEllipse(img, 218, 75, 9, 9, Colour{1.0f, 0.95f, 0.8f, 0.6f});
    }
}

void Reflections(Image& img, const Light& l) {
    if (!l.night) return;
    const Field wobble = StretchedNoise(kSize, kSize, 8, 48, 808);
    // Lit windows and the door spill wavering streaks on the water below the quay.
    for (int y = kWaterline; y < kSize; ++y)
        for (int x = kWallLeft; x < kWallRight; ++x) {
            // col is x measured in window columns, so near is 0 at x = 26 + 18.5n; streaks fall
            // within a quarter column, about 4.6 px, of those places.
            const float col = (F(x) - kWallLeft - 12.0f) / 18.5f;
            const float near = std::fabs(col - std::round(col));
            // The fade reaches zero only at y 260, past the image, so the streaks stay faint but
            // visible down to the bottom row.
            const float k = std::max(0.0f, 1.0f - near * 4.0f) * wobble.at(x, y) * (1.0f - F(y - kWaterline) / 60.0f);
            if (k > 0) Blend(img, x, y, pal::Amber(), std::clamp(k, 0.0f, 1.0f) * 0.7f);
        }
}

Image HarbourView(const Light& l) {
    Image img(kSize, kSize);
    Sky(img, l);
    SunOrMoon(img, l);
    Sea(img, l);
    // Reflections start at the waterline, below the quay that Warehouse paints, so those two
    // layers never overlap; the lighthouse goes last, so its beam lies over the warehouse.
    Reflections(img, l);
    Warehouse(img, l);
    Lighthouse(img, l);
    Clamp(img);
    return img;
}

}  // namespace

Image CrossfadePicture() {
    const Image night = HarbourView(NightLight());
    const Image dusk = HarbourView(DuskLight());
    Image img(kSize, 2 * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            img.at(x, y) = night.at(x, y);
            img.at(x, y + kSize) = dusk.at(x, y);
        }
    return img;
}

}  // namespace pictures
