/*
 * Makes the particle effect's pictures: a glow sprite drawn from a formula, a 24-bit bitmap
 * encoding of any image, and stills painted by running a particle program in the engine.
 * PaintParticleStill advances the engine pass by pass, then walks the particle tree, projects each
 * particle through a pinhole camera and hands it to Splat, which adds a scaled, tinted copy of the
 * sprite into the picture.
 */
#include "Content/Particles/ParticleArt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Code/Core/qxParticleEngine.h"

namespace particles {

art::Image GlowSprite(int size) {
    art::Image image(size, size);
    const float centre = 0.5f * static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixel centres are mapped to -1 .. 1 across the sprite, so r2 is 0 at the centre and
            // 1 at the middle of each edge.
            const float dx = (static_cast<float>(x) + 0.5f - centre) / centre;
            const float dy = (static_cast<float>(y) + 0.5f - centre) / centre;
            const float r2 = dx * dx + dy * dy;
            // A bright core in a wide halo, both reaching exactly zero at the rim.
            const float rim = std::max(0.0f, 1.0f - r2);
            // At the centre the sum is (0.75 + 0.35) × 1.25 = 1.375, clamped to 1; at r2 = 0.25 it
            // is about 0.169 × 0.5625 × 1.25 ≈ 0.12.
            const float v = std::min(1.0f, (0.75f * std::exp(-14.0f * r2) + 0.35f * std::exp(-3.5f * r2)) * rim * rim * 1.25f);
            image.at(x, y) = {v, v, v, 1.0f};
        }
    }
    return image;
}

std::vector<std::uint8_t> EncodeDib24(const art::Image& image) {
    const int w = image.width(), h = image.height();
    // Each row takes 3 bytes per pixel rounded up to a multiple of 4: width 5 gives 15 bytes,
    // stored as 16.
    const int stride = (w * 3 + 3) & ~3;
    std::vector<std::uint8_t> out;
    out.reserve(40 + static_cast<std::size_t>(stride) * static_cast<std::size_t>(h));
    // Writes `v` little-endian in `bytes` bytes, as the bitmap header expects.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(40, 4);                                      // header size
    put(static_cast<std::uint32_t>(w), 4);
    put(static_cast<std::uint32_t>(h), 4);           // positive: rows bottom-up
    put(1, 2);                                       // planes
    put(24, 2);                                      // bits per pixel
    put(0, 4);                                       // no compression
    put(static_cast<std::uint32_t>(stride * h), 4);  // image size
    put(2835, 4);                                    // 72 dots per inch, both ways
    put(2835, 4);
    put(0, 4);                                       // colours used, important
    put(0, 4);
    // The pixel area is zero-filled first, so row padding stays zero.
    out.resize(out.size() + static_cast<std::size_t>(stride) * static_cast<std::size_t>(h), 0);
    // Channels are clamped to 0..1 and rounded to 0..255.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < h; ++y) {
        // Image row y goes to stored row h - 1 - y because rows are stored bottom-up; each pixel
        // is written blue, green, red.
        std::uint8_t* row = &out[40 + static_cast<std::size_t>(stride) * static_cast<std::size_t>(h - 1 - y)];
        for (int x = 0; x < w; ++x) {
            const art::Colour& c = image.at(x, y);
            row[3 * x + 0] = byte(c.b);
            row[3 * x + 1] = byte(c.g);
            row[3 * x + 2] = byte(c.r);
        }
    }
    return out;
}

namespace {

// Adds one sprite centred at (cx, cy), `extent` pixels wide, tinted by `tint`.
void Splat(art::Image& target, const art::Image& sprite, float cx, float cy, float extent, const art::Colour& tint) {
    const int x0 = static_cast<int>(std::floor(cx - extent / 2)), x1 = static_cast<int>(std::ceil(cx + extent / 2));
    const int y0 = static_cast<int>(std::floor(cy - extent / 2)), y1 = static_cast<int>(std::ceil(cy + extent / 2));
    for (int y = std::max(0, y0); y < std::min(target.height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(target.width(), x1); ++x) {
            // u and v place the pixel centre within the sprite's square, 0 at its left or top edge
            // and just under 1 at the other; pixels whose centre falls outside are skipped.
            const float u = (static_cast<float>(x) + 0.5f - (cx - extent / 2)) / extent;
            const float v = (static_cast<float>(y) + 0.5f - (cy - extent / 2)) / extent;
            if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
            const art::Colour& s = sprite.sample(u * static_cast<float>(sprite.width()) - 0.5f,
                                                 v * static_cast<float>(sprite.height()) - 0.5f);
            art::Colour& d = target.at(x, y);
            // Additive blending capped at 1 per channel, so overlapping particles brighten towards
            // white.
            d.r = std::min(1.0f, d.r + s.r * tint.r);
            d.g = std::min(1.0f, d.g + s.g * tint.g);
            d.b = std::min(1.0f, d.b + s.b * tint.b);
        }
    }
}

// One 8-bit channel as 0..1: shifts 16, 8 and 0 give red, green and blue of a 0x..RRGGBB colour.
float Channel(std::uint32_t color, int shift) { return static_cast<float>((color >> shift) & 0xFF) / 255.0f; }

}  // namespace

art::Image PaintParticleStill(const std::vector<std::uint8_t>& program, float seconds, float stepsPerSecond,
                              const art::Image& sprite, int size) {
    // The engine's random state is set to 0 before the state is created, so each call starts from
    // the same random state.
    QXPE_SetRandomState(0);
    QXPE_state* state = QXPE_CreateState(program.data(), program.size());
    if (!state) return {};
    const long steps = std::lround(seconds * stepsPerSecond);
    // Pass i runs at time i / stepsPerSecond, so the last pass lands on `seconds`: 2.5 s at 60
    // passes per second is 150 passes. A negative result aborts with an empty image.
    for (long i = 1; i <= steps; ++i) {
        if (QXPE_HeartBeat(state, static_cast<float>(i) / stepsPerSecond) < 0) {
            QXPE_FreeState(state);
            return {};
        }
    }
    art::Image image(size, size, {0, 0, 0, 1});
    // About 2.414, the focal length of a 45-degree field of view.
    const float scale = 1.0f / std::tan(3.14159265f / 8.0f);  // 45-degree field of view
    const float half = 0.5f * static_cast<float>(size);
    // Each particle before its children, then its next sibling: the drawing order.
    for (QXPE_particle* p = state->top; p;) {
        const QXPE_vertex vertex = QXPE_MakeVertex(*p);
        // The camera stands at z = -10, so depth is the distance along the view axis; particles
        // nearer than 1 or beyond 1000 are not drawn.
        const float depth = vertex.z + 10.0f;
        if (depth > 1.0f && depth < 1000.0f) {
            const float px = half + half * scale * vertex.x / depth;
            // Image rows grow downwards, hence the minus.
            const float py = half - half * scale * vertex.y / depth;
            // A particle 10 units away in a 256-pixel image is 25.6 pixels wide; widths are kept
            // between 1 and 64 pixels.
            const float extent = std::clamp(static_cast<float>(size) / depth, 1.0f, 64.0f);
            Splat(image, sprite, px, py, extent,
                  {Channel(vertex.color, 16), Channel(vertex.color, 8), Channel(vertex.color, 0), 1.0f});
        }
        // Depth-first walk without a stack: descend to the first child if any; otherwise climb
        // until an ancestor has a next sibling, ending once the climb passes the top with no
        // sibling left.
        if (p->firstChild) {
            p = p->firstChild;
            continue;
        }
        while (p && !p->next) p = p->parent;
        if (p) p = p->next;
    }
    QXPE_FreeState(state);
    return image;
}

}  // namespace particles
