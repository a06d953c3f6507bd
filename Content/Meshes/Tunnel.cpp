#include "Content/Meshes/Tunnel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Content/Art/Draw.h"
#include "Content/Art/Filters.h"
#include "Content/Art/Noise.h"
#include "Content/Art/Patterns.h"
#include "Content/Meshes/MeshBuilder.h"

namespace meshes {

xfile::File MakeTunnel() {
    MeshBuilder mesh("Tunnel");
    const std::uint32_t wall =
        mesh.AddMaterial(MakeMaterial("TunnelWall", 1, 1, 1, 1, kTunnelTextureName));
    const float pi = std::numbers::pi_v<float>;
    // One picture covers a square of wall: its side is the circumference over the wraps.
    const float tile = 2 * pi * kTunnelRadius / kTunnelWrapsAround;
    const auto columns = static_cast<std::uint32_t>(kTunnelSegments + 1);
    for (int ring = 0; ring <= kTunnelRings; ++ring) {
        const float z = -kTunnelHalfLength +
                        2 * kTunnelHalfLength * static_cast<float>(ring) / kTunnelRings;
        for (int segment = 0; segment <= kTunnelSegments; ++segment) {
            const float around = static_cast<float>(segment) / kTunnelSegments;
            const float angle = 2 * pi * around;
            const Vector3 p{kTunnelRadius * std::cos(angle), kTunnelRadius * std::sin(angle), z};
            mesh.AddVertex(p, {-std::cos(angle), -std::sin(angle), 0},
                           {around * kTunnelWrapsAround, (z + kTunnelHalfLength) / tile});
        }
    }
    for (std::uint32_t ring = 0; ring < static_cast<std::uint32_t>(kTunnelRings); ++ring) {
        for (std::uint32_t segment = 0; segment < static_cast<std::uint32_t>(kTunnelSegments); ++segment) {
            const std::uint32_t a = ring * columns + segment, b = a + 1;
            const std::uint32_t c = a + columns + 1, d = a + columns;
            // cross(d - a, c - a) points at the axis: the wall faces inward.
            mesh.AddQuad(a, d, c, b, wall);
        }
    }
    xfile::File file;
    file.meshes.push_back(mesh.Build(true));
    return file;
}

namespace {

constexpr int kSize = 256;

// Adds a colour to a pixel in proportion to `k` (glow).
void Glow(art::Image& image, int x, int y, const art::Colour& colour, float k) {
    art::Colour& p = image.at((x % kSize + kSize) % kSize, (y % kSize + kSize) % kSize);
    p.r += colour.r * k;
    p.g += colour.g * k;
    p.b += colour.b * k;
}

// Mixes a colour into a pixel by `k` (a lamp over whatever lies beneath).
void Paint(art::Image& image, int x, int y, const art::Colour& colour, float k) {
    art::Colour& p = image.at((x % kSize + kSize) % kSize, (y % kSize + kSize) % kSize);
    p = art::Lerp(p, colour, std::min(k, 1.0f));
}

}  // namespace

art::Image PaintTunnelTexture() {
    // Brushed dark-navy panels in a 4 x 4 grid, teal light strips in the joints and an orange
    // marker lamp at every other crossing. Every operator wraps, so the picture tiles.
    const art::Pattern panels = art::Tiles(kSize, kSize, 4, 6, 0x7A11E1u);
    const art::Field grain = art::StretchedNoise(kSize, kSize, 4, 64, 0x7A11E2u);
    const art::Field relief = art::Relief(panels.height, -0.7f, -0.7f, 2.5f);
    art::Image image(kSize, kSize);
    const art::Colour navy = art::Hex(0x14223A), steel = art::Hex(0x3A4A5E);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float shade = 0.35f + 0.3f * panels.cell.at(x, y) + 0.2f * grain.at(x, y);
            art::Colour c = art::Lerp(navy, steel, std::clamp(shade, 0.0f, 1.0f));
            c = art::Scale(c, relief.at(x, y));
            image.at(x, y) = c;
        }
    }
    const art::Colour teal = art::Hex(0x1FB5A8), orange = art::Hex(0xF07830);
    for (int line = 0; line < 4; ++line) {
        const int at = line * kSize / 4;
        for (int i = 0; i < kSize; ++i) {
            for (int d = -4; d <= 4; ++d) {
                const float k = 0.9f * std::exp(-static_cast<float>(d * d) / 4.0f);
                Glow(image, at + d, i, teal, k);
                Glow(image, i, at + d, teal, k);
            }
        }
        for (int other = 0; other < 4; ++other) {
            if ((line + other) % 2) continue;
            const int cx = at, cy = other * kSize / 4;
            for (int dy = -9; dy <= 9; ++dy) {
                for (int dx = -9; dx <= 9; ++dx) {
                    const float r2 = static_cast<float>(dx * dx + dy * dy);
                    Paint(image, cx + dx, cy + dy, orange, 1.3f * std::exp(-r2 / 18.0f));
                }
            }
        }
    }
    art::Clamp(image);
    return image;
}

art::Image PaintTextureTunnelPicture() {
    // Concentric brass and teal rings round the middle: the classic tunnel look, flattened.
    art::Image image(kSize, kSize);
    const art::Field noise = art::FractalNoise(kSize, kSize, 8, 4, 0.5f, 0x7A11E3u);
    const art::Colour brass = art::Hex(0xB8893A), teal = art::Hex(0x1FB5A8), dark = art::Hex(0x0C1424);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = static_cast<float>(x) - 127.5f, dy = static_cast<float>(y) - 127.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float band = 0.5f + 0.5f * std::sin(r * 0.35f);
            const art::Colour ring = art::Lerp(teal, brass, 0.5f + 0.5f * std::sin(r * 0.07f));
            image.at(x, y) = art::Scale(art::Lerp(dark, ring, band), 0.75f + 0.5f * noise.at(x, y));
        }
    }
    art::Clamp(image);
    return image;
}

art::Image PaintTunnelLines() {
    // Thin teal lines on black, a grid that tiles.
    art::Image image(kSize, kSize, art::Hex(0x05080F));
    const art::Colour teal = art::Hex(0x1FB5A8);
    for (int line = 0; line < kSize; line += 32) {
        for (int i = 0; i < kSize; ++i) {
            for (int d = -1; d <= 1; ++d) {
                const float k = d == 0 ? 1.0f : 0.35f;
                Glow(image, line + d, i, teal, k);
                Glow(image, i, line + d, teal, k);
            }
        }
    }
    art::Clamp(image);
    return image;
}

}  // namespace meshes
