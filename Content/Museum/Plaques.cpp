/*
 * Paints the museum's pictures that carry text: exhibit labels, hall signs, credit portraits, the
 * butterfly's plaques, the board behind them and a chequer for missing textures. Each function
 * builds its image from nothing, with fixed sizes and fixed or index-derived seeds, so repeated
 * calls give the same pixels. BrassPlate is the shared brushed-brass backing for labels and
 * portrait plaques. ButterflyText differs from the rest: its alpha channel carries the order in
 * which the text is revealed, not plain opacity.
 */
#include "Content/Museum/Plaques.h"

#include <algorithm>
#include <cmath>

#include "Content/Art/Draw.h"
#include "Content/Art/Filters.h"
#include "Content/Art/Noise.h"
#include "Content/Art/Random.h"
#include "Content/Art/Text.h"
#include "Content/Museum/Materials.h"
#include "Content/Museum/Palette.h"

namespace museum {

using namespace art;
namespace pal = palette;

namespace {

// The seed picks the brushed-metal pattern. Labels all pass 41 and share one grain, while
// portraits pass their own seed. A 2-pixel dark border sits outside a 1-pixel light line inset by
// 2.
Image BrassPlate(int w, int h, std::uint32_t seed) {
    Image plate = Resize(BrushedMetal(pal::Brass(), seed), w, h);
    StrokeRect(plate, 0, 0, w, h, 2, Hex(0x5A4420));
    StrokeRect(plate, 2, 2, w - 4, h - 4, 1, pal::LightBrass());
    return plate;
}

}  // namespace

// Text is centred on x = 128, the middle of the 256-wide plate: the title at y 6 and the smaller
// caption at y 38.
Image ExhibitLabel(const Exhibit& exhibit) {
    Image img = BrassPlate(256, 64, 41);
    DrawTextCentred(img, FontStyle::SerifBold, 22, exhibit.title, 128, 6, Hex(0x1A1208));
    DrawTextCentred(img, FontStyle::Serif, 13, exhibit.caption, 128, 38, Hex(0x2E2410));
    Clamp(img);
    return img;
}

Image HallSign(std::string_view text) {
    Image img(256, 64, pal::Navy());
    Modulate(img, FractalNoise(256, 64, 4, 3, 0.5f, 99));
    // Each noise value v becomes the factor 0.9 + 0.3 v, so v = 0.5 gives 1.05. Modulating by it
    // lightens or darkens the navy around its base.
    Field lift = FractalNoise(256, 64, 4, 3, 0.5f, 99);
    for (float& v : lift.values()) v = 0.9f + 0.3f * v;
    Image base(256, 64, pal::Navy());
    Modulate(base, lift);
    img = base;
    StrokeRect(img, 0, 0, 256, 64, 3, pal::Brass());
    DrawTextCentred(img, FontStyle::SansBold, 24, text, 128, 16, pal::LightBrass());
    // The teal rule is centred: 40 + 176 + 40 = 256.
    FillRect(img, 40, 52, 176, 2, pal::Teal());
    Clamp(img);
    return img;
}

Image Portrait(const Credit& credit, int index) {
    // Index 3 gives seed 7003, so each portrait has its own colours, features and plate grain. The
    // rng draws below happen in a fixed order, so adding or moving a draw changes every later
    // feature.
    const std::uint32_t seed = 7000u + static_cast<std::uint32_t>(index);
    Rng rng(seed);
    // Background in the party's colours, each portrait a different mix.
    const Colour bgTop = Lerp(pal::DarkTeal(), pal::Navy(), rng.uniform());
    const Colour bgBottom = Lerp(pal::Teal(), pal::Orange(), rng.uniform());
    Image img = LinearGradient(256, 256, bgTop, Scale(bgBottom, 0.6f), true);
    // A stylised face: shoulders, neck, head, hair, eyes.
    const Colour skin = Lerp(Hex(0xF1C9A5), Hex(0x6B4028), rng.uniform());
    // The blend fraction stays below 0.8, so the hair always keeps part of the dark base colour.
    const Colour hair = Lerp(Hex(0x1A120C), Lerp(Hex(0xD9A441), Hex(0xB83A1C), rng.uniform()), rng.uniform() * 0.8f);
    const Colour shirt = Lerp(Hex(0x202840), Lerp(pal::Teal(), pal::Orange(), rng.uniform()), 0.7f);
    const float headW = rng.range(36, 46), headH = rng.range(46, 56);
    // Drawing order sets the layering: shoulders, neck, optional long hair behind the head, head,
    // then the crown of hair over the top of the head.
    FillEllipse(img, 128, 205, 78, 46, shirt);
    FillRect(img, 116, 140, 24, 40, Scale(skin, 0.85f));
    if (rng.below(2)) FillEllipse(img, 128, 92, headW + 8, headH + 14, hair);  // long hair
    FillEllipse(img, 128, 110, headW, headH, skin);
    FillEllipse(img, 128, 72, headW + 2, headH * 0.45f, hair);
    const float eyeY = 108;
    for (float side : {-1.0f, 1.0f}) {
        FillEllipse(img, 128 + side * headW * 0.4f, eyeY, 6, 4, Hex(0xF8F8F8));
        FillEllipse(img, 128 + side * headW * 0.4f, eyeY, 3, 3, Hex(0x202020));
    }
    // The lens ellipses have a quarter alpha, so they tint the eyes. The bridge runs from one
    // lens's inner edge to the other's, which is why 11, the lens half-width, is taken off each
    // end.
    if (rng.below(3) == 0) {  // glasses, the scener's emblem
        for (float side : {-1.0f, 1.0f}) {
            FillEllipse(img, 128 + side * headW * 0.4f, eyeY, 11, 9, {0.1f, 0.1f, 0.1f, 0.25f});
        }
        DrawLine(img, 128 - headW * 0.4f + 11, eyeY, 128 + headW * 0.4f - 11, eyeY, 2, Hex(0x111111));
    }
    DrawLine(img, 118, 135, 138, 135, 3, Scale(skin, 0.6f));  // mouth
    // Gold frame, then the brass plaque across the bottom.
    StrokeRect(img, 0, 0, 256, 256, 14, Hex(0x9C7428));
    StrokeRect(img, 3, 3, 250, 250, 3, Hex(0xE8C872));
    StrokeRect(img, 12, 12, 232, 232, 2, Hex(0x5A4018));
    // The plate spans x 28 to 228, centred in 256, and y 200 to 244, which ends on the inner frame
    // line at 12 + 232.
    Paste(img, BrassPlate(200, 44, seed), 28, 200);
    DrawTextCentred(img, FontStyle::SansBold, 18, credit.handle, 128, 203, Hex(0x1A1208));
    DrawTextCentred(img, FontStyle::Serif, 12, credit.role, 128, 226, Hex(0x2E2410));
    Clamp(img);
    return img;
}

Image ButterflyText(std::string_view line) {
    constexpr int W = 256, H = 64;
    // Plate alpha is 9/255, one step below the 10 given to the first written texel, so no written
    // pixel shares the plate's value.
    constexpr float kPlateAlpha = 9.0f / 255.0f;
    Image img(W, H, {pal::Navy().r, pal::Navy().g, pal::Navy().b, kPlateAlpha});
    StrokeRect(img, 0, 0, W, H, 2, {pal::Brass().r, pal::Brass().g, pal::Brass().b, kPlateAlpha});
    auto font = Font::Open(FontPath(FontStyle::SerifBold));
    // Without the font the plate comes back blank, still at plate alpha.
    if (!font) return img;
    int size = 34;
    while (size > 10 && font->Measure(line, size) > W - 16) --size;
    const TextMask mask = font->Render(line, size);
    // The mask is centred on the plate and nudged 2 pixels down.
    const int ox = (W - mask.coverage.width()) / 2;
    const int oy = (H - mask.coverage.height()) / 2 + 2;
    // The brass edge belongs to the plate: it appears with it, before the first stroke.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) img.at(x, y).a = kPlateAlpha;
    // The last texel written gets 255, so the line is complete exactly when the reveal ends.
    float lastOrder = 0.0f;
    // This takes the largest order among texels with coverage of at least 0.25, the same threshold
    // the writing loop uses, so that texel's alpha rounds to exactly 255.
    for (int y = 0; y < mask.coverage.height(); ++y)
        for (int x = 0; x < mask.coverage.width(); ++x)
            if (mask.coverage.at(x, y) >= 0.25f) lastOrder = std::max(lastOrder, mask.order.at(x, y));
    // With no qualifying texel, for example an empty line, this keeps the division below finite.
    if (lastOrder <= 0.0f) lastOrder = 1.0f;
    const Colour ink = pal::LightBrass();
    for (int y = 0; y < mask.coverage.height(); ++y)
        for (int x = 0; x < mask.coverage.width(); ++x) {
            const float c = mask.coverage.at(x, y);
            const int px = ox + x, py = oy + y;
            if (c < 0.25f || px < 0 || py < 0 || px >= W || py >= H) continue;
            Colour& out = img.at(px, py);
            // Coverage is boosted by 1.3, so c = 0.5 mixes 65% ink and any c of about 0.77 or more
            // gives pure ink.
            const Colour mixed = Lerp(out, ink, std::min(1.0f, c * 1.3f));
            // Written pixels: alpha from 10 to 255 in writing order.
            const float alpha = std::round(10.0f + 245.0f * std::clamp(mask.order.at(x, y) / lastOrder, 0.0f, 1.0f));
            out = {mixed.r, mixed.g, mixed.b, alpha / 255.0f};
        }
    return img;
}

Image PlaqueBoard() {
    // The noise factor here is 0.85 + 0.3 v, a slightly darker range than the hall sign's.
    Image img(256, 256, pal::Navy());
    Field n = FractalNoise(256, 256, 4, 4, 0.5f, 313);
    for (float& v : n.values()) v = 0.85f + 0.3f * v;
    Modulate(img, n);
    Clamp(img);
    return img;
}

Image MissingTexture() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) img.at(x, y) = ((x / 16 + y / 16) % 2) ? Hex(0xFF00FF) : Hex(0x202020);
    return img;
}

}  // namespace museum
