#include "Content/Meshes/VectorBall.h"

#include <algorithm>
#include <cmath>

namespace meshes {

art::Image PaintVectorBall() {
    // A sea-teal sphere lit from the upper left, with a warm highlight; alpha falls from 1 to 0
    // over the last pixel of the disc, so an alpha test at one half keeps a round ball.
    art::Image image(kVectorBallSize, kVectorBallSize, {0, 0, 0, 0});
    const float centre = (kVectorBallSize - 1) / 2.0f;
    const float radius = kVectorBallSize / 2.0f - 1.0f;
    const art::Colour base = art::Hex(0x1FB5A8), shadow = art::Hex(0x0A2A3A);
    const art::Colour highlight = art::Hex(0xFFF1D6);
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;  // towards the light (screen y down)
    for (int y = 0; y < kVectorBallSize; ++y) {
        for (int x = 0; x < kVectorBallSize; ++x) {
            const float dx = (static_cast<float>(x) - centre) / radius;
            const float dy = (static_cast<float>(y) - centre) / radius;
            const float d2 = dx * dx + dy * dy;
            const float coverage = std::clamp((1.0f - std::sqrt(d2)) * radius + 0.5f, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            const float dz = std::sqrt(std::max(0.0f, 1.0f - d2));
            const float diffuse = std::max(0.0f, dx * lx + dy * ly + dz * lz);
            // Reflection of the view direction (0, 0, 1) against the light, for the highlight.
            const float rz = 2 * dz * dz - 1, rx = 2 * dz * dx, ry = 2 * dz * dy;
            const float specular = std::pow(std::max(0.0f, rx * lx + ry * ly + rz * lz), 24.0f);
            art::Colour c = art::Lerp(shadow, base, 0.15f + 0.85f * diffuse);
            c = art::Lerp(c, highlight, specular);
            c.a = coverage;
            image.at(x, y) = c;
        }
    }
    return image;
}

}  // namespace meshes
