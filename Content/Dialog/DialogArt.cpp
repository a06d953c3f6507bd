/*
 * Paints the dialog's picture and its emblem from art primitives: a night gradient, stars, a
 * streaked sea, a warehouse silhouette with glowing windows, the emblem, three lines of text and a
 * frame. Colours are fixed constants and all randomness comes from Hash01 with one seed, so each
 * call yields the same picture for the same size. Later layers cover earlier ones, so the draw
 * order in PaintDialogPicture sets what overlaps what. PaintEmblem draws at four times the size
 * and averages down.
 */
#include "Content/Dialog/DialogArt.h"

#include <algorithm>
#include <cmath>

#include "Content/Art/Draw.h"
#include "Content/Art/Filters.h"
#include "Content/Art/Random.h"
#include "Content/Art/Text.h"

namespace dialogart {

namespace {

constexpr std::uint32_t kSeed = 0x4A7E2027u;
const art::Colour kNavy = art::Hex(0x14284A);
const art::Colour kNight = art::Hex(0x0B1530);
const art::Colour kHorizon = art::Hex(0x1B4A62);
const art::Colour kTeal = art::Hex(0x1FB5A8);
const art::Colour kDeepTeal = art::Hex(0x0F5E5A);
const art::Colour kOrange = art::Hex(0xF07830);
const art::Colour kAmber = art::Hex(0xF0B040);
const art::Colour kBrass = art::Hex(0xC8A050);
const art::Colour kOffWhite = art::Hex(0xF2EDE0);
const art::Colour kSilhouette = art::Hex(0x070B16);

art::Colour WithAlpha(art::Colour c, float a) {
    c.a = a;
    return c;
}

// A filled polygon, covered where at least half of a pixel's sample grid lies inside.
void FillPolygon(art::Image& image, const std::vector<std::pair<float, float>>& points,
                 const art::Colour& colour) {
    // Only rows between the polygon's lowest and highest y are scanned, clipped to the image;
    // points must not be empty.
    float minY = points[0].second, maxY = points[0].second;
    for (const auto& p : points) {
        minY = std::min(minY, p.second);
        maxY = std::max(maxY, p.second);
    }
    constexpr int kSamples = 4;
    for (int y = std::max(0, int(minY)); y <= std::min(image.height() - 1, int(maxY)); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            int inside = 0;
            for (int s = 0; s < kSamples * kSamples; ++s) {
                const float px = x + (s % kSamples + 0.5f) / kSamples,
                            py = y + (s / kSamples + 0.5f) / kSamples;
                bool in = false;
                // Even-odd crossing test: each edge from j to i that straddles py and lies right
                // of px flips in; j trails i, so the last edge closes the polygon.
                for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    const auto [xi, yi] = points[i];
                    const auto [xj, yj] = points[j];
                    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                        in = !in;
                }
                inside += in;
            }
            // Coverage is the fraction of 16 samples inside: 12 inside gives alpha 0.75 for the
            // blend.
            if (inside) art::Blend(image, x, y, colour, float(inside) / (kSamples * kSamples));
        }
    }
}

// The emblem drawn at any scale into `image`, centred on (cx, cy) with radius r.
void DrawEmblem(art::Image& image, float cx, float cy, float r) {
    art::FillEllipse(image, cx, cy, r, r, kTeal);
    art::FillEllipse(image, cx, cy, r * 0.84f, r * 0.84f, kNavy);
    // The sea: a wave across the lower half of the disc.
    std::vector<std::pair<float, float>> wave;
    // The first loop traces the wave crest left to right, the second returns along the inner
    // disc's lower arc, closing the shape.
    for (int i = 0; i <= 24; ++i) {
        const float t = float(i) / 24.0f;
        const float x = cx - r * 0.84f + t * r * 1.68f;
        wave.emplace_back(x, cy + r * 0.30f + std::sin(t * 6.2832f * 1.5f) * r * 0.08f);
    }
    for (int i = 24; i >= 0; --i) {
        const float x = cx - r * 0.84f + float(i) / 24.0f * r * 1.68f;
        const float dx = (x - cx) / (r * 0.84f);
        // Lower half of a circle of radius 0.84 r, the inner disc; max keeps sqrt from seeing a
        // value rounded below zero at the ends.
        wave.emplace_back(x, cy + r * 0.84f * std::sqrt(std::max(0.0f, 1.0f - dx * dx)));
    }
    FillPolygon(image, wave, kDeepTeal);
    // The lighthouse: a tapering tower with a lamp, and its beam to the right.
    const float base = cy + r * 0.36f, top = cy - r * 0.38f;
    FillPolygon(image,
                {{cx - r * 0.34f, base},
                 {cx - r * 0.10f, base},
                 {cx - r * 0.16f, top},
                 {cx - r * 0.28f, top}},
                kOffWhite);
    art::FillRect(image, int(cx - r * 0.32f), int(cy - r * 0.05f), int(std::ceil(r * 0.20f)),
                  std::max(1, int(r * 0.08f)), kOrange);
    FillPolygon(image,
                {{cx - r * 0.22f, top - r * 0.02f},
                 {cx + r * 0.80f, top - r * 0.36f},
                 {cx + r * 0.84f, top + r * 0.10f}},
                WithAlpha(kOrange, 0.9f));
    art::FillEllipse(image, cx - r * 0.22f, top - r * 0.06f, r * 0.12f, r * 0.12f, kAmber);
}

void DrawStars(art::Image& image, int skyBottom) {
    // Star count scales with sky area, one per 90 pixels: 640 wide with a 326-row sky gives 2318.
    for (int i = 0; i < image.width() * skyBottom / 90; ++i) {
        const float x = art::Hash01(kSeed, i, 1) * float(image.width());
        const float y = art::Hash01(kSeed, i, 2) * float(skyBottom);
        const float bright = 0.35f + 0.65f * art::Hash01(kSeed, i, 3);
        art::Blend(image, int(x), int(y), kOffWhite, bright * (1.0f - y / float(skyBottom)));
    }
}

// The warehouse on the quay: a long gabled hall with rows of lit windows.
void DrawWarehouse(art::Image& image, float left, float right, float roof, float eaves,
                   float quay) {
    const float middle = (left + right) * 0.5f;
    FillPolygon(image, {{left, quay}, {left, eaves}, {middle, roof}, {right, eaves}, {right, quay}},
                kSilhouette);
    // Windows are also drawn slightly larger into a transparent layer, which is blurred into a
    // halo and blended back.
    art::Image glow(image.width(), image.height(), art::Colour{0, 0, 0, 0});
    const int columns = 9;
    for (int row = 0; row < 2; ++row) {
        for (int c = 0; c < columns; ++c) {
            if (art::Hash01(kSeed, c, row, 7) < 0.22f) continue;  // a few dark windows
            // The hall is split into 2 * 9 + 1 slots and windows take the odd ones: from 100 to
            // 500, w is about 21 and column 0 starts at about 121.
            const float w = (right - left) / float(columns * 2 + 1);
            const float x = left + w * float(1 + 2 * c);
            const float y = eaves + (quay - eaves) * (0.18f + 0.42f * float(row));
            const art::Colour lamp = art::Hash01(kSeed, c, row, 9) < 0.2f ? kOrange : kAmber;
            art::FillRect(image, int(x), int(y), std::max(2, int(w)), std::max(2, int(w * 1.3f)),
                          lamp);
            art::FillRect(glow, int(x) - 2, int(y) - 2, std::max(2, int(w)) + 4,
                          std::max(2, int(w * 1.3f)) + 4, WithAlpha(lamp, 0.8f));
        }
    }
    const art::Image halo = art::Blur(glow, 4);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const art::Colour& g = halo.at(x, y);
            // Only visible halo pixels are blended, at 45% of their blurred alpha.
            if (g.a > 0.01f) art::Blend(image, x, y, art::Colour{g.r, g.g, g.b, 1.0f}, g.a * 0.45f);
        }
    }
}

// The sea under the quay, with the windows' light broken into streaks.
void DrawSea(art::Image& image, int top) {
    for (int y = top; y < image.height(); ++y) {
        // depth runs from 0 at the top row towards 1 at the bottom, darkening the water with
        // distance.
        const float depth = float(y - top) / float(std::max(1, image.height() - top));
        for (int x = 0; x < image.width(); ++x) {
            art::Colour water = art::Lerp(kDeepTeal, kNight, 0.5f + 0.5f * depth);
            // Pixels in one row sharing (x + 7y) / 9 share a value, giving horizontal dashes up to
            // 9 pixels long whose breaks move by 7 pixels each row.
            const float streak = art::Hash01(kSeed, (x + y * 7) / 9, y, 11);
            // About 7% of dashes take amber light, fading with depth, and about 3% take teal.
            if (streak > 0.93f)
                water = art::Lerp(water, kAmber, 0.55f * (1.0f - depth));
            else if (streak < 0.03f)
                water = art::Lerp(water, kTeal, 0.5f);
            image.at(x, y) = water;
        }
    }
}

}  // namespace

art::Image PaintEmblem(int size) {
    // Drawn four times larger and reduced, so small icons keep clean edges.
    const int big = size * 4;
    art::Image image(big, big, art::Colour{0, 0, 0, 0});
    DrawEmblem(image, big * 0.5f, big * 0.5f, big * 0.47f);
    art::Image small(size, size, art::Colour{0, 0, 0, 0});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            art::Colour sum{0, 0, 0, 0};
            for (int s = 0; s < 16; ++s) {
                // Each small pixel averages its 4 x 4 block with colour weighted by alpha, so
                // transparent samples do not darken edges: 8 opaque teal and 8 transparent samples
                // give teal at alpha 0.5.
                const art::Colour& c = image.at(x * 4 + s % 4, y * 4 + s / 4);
                sum.r += c.r * c.a;
                sum.g += c.g * c.a;
                sum.b += c.b * c.a;
                sum.a += c.a;
            }
            small.at(x, y) =
                sum.a > 0 ? art::Colour{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / 16}
                          : art::Colour{0, 0, 0, 0};
        }
    }
    return small;
}

art::Image PaintDialogPicture(int width, int height) {
    // Height 480 puts the horizon at row 326 and the quay, horizon + height / 20, at row 350.
    const int horizon = height * 68 / 100;
    art::Image image = art::LinearGradient(width, height, kNight, kHorizon, true);
    DrawStars(image, horizon);
    DrawSea(image, horizon + height / 20);
    DrawWarehouse(image, width * 0.12f, width * 0.88f, height * 0.42f, height * 0.52f,
                  float(horizon + height / 20));
    // The 3-row brass line starts 2 rows above the quay, covering the join of hall and sea.
    art::FillRect(image, 0, horizon + height / 20 - 2, width, 3, kBrass);  // the quay's edge

    const art::Image emblem = PaintEmblem(height / 4);
    art::Paste(image, emblem, width - emblem.width() - height / 24, height / 24);
    art::DrawTextCentred(image, art::FontStyle::SansBold, height / 8, "HAVRENNA",
                         width / 2 - height / 9, height / 14, kOffWhite);
    art::DrawTextCentred(image, art::FontStyle::Sans, height / 17, "invitation",
                         width / 2 - height / 9, height / 14 + height / 7, kTeal);
    art::DrawTextCentred(image, art::FontStyle::Serif, height / 16, "Museum of Demo Art", width / 2,
                         height - height / 8, kBrass);
    // Frame and Clamp come last, so nothing is drawn over the frame and every channel ends in
    // 0..1.
    art::PictureFrame(image, std::max(3, height / 60));
    art::Clamp(image);
    return image;
}

}  // namespace dialogart
