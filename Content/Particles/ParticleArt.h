#pragma once
// The particle effect's pictures: the sprite every particle is drawn with (a soft round glow)
// and the stills shown on a cube face whose live effect cannot run, painted by running the
// face's program to a chosen moment and splatting its particles the way the effect draws them.

#include <cstdint>
#include <vector>

#include "Content/Art/Image.h"

namespace particles {

// A white glow, brightest in the middle and fading smoothly to black at the rim.
art::Image GlowSprite(int size);

// The bytes of a 24-bit device-independent bitmap: the 40-byte information header, then the
// rows bottom-up, each padded to four bytes (the bitmap kind of the store has no file header).
std::vector<std::uint8_t> EncodeDib24(const art::Image& image);

// Runs `program` at `stepsPerSecond` passes from local time 0 to `seconds` and paints the
// living particles as the particle effect does: additive sprites of `sprite`, tinted by each
// particle's colour, seen from (0, 0, -10) towards the origin with a 45-degree field of view,
// each 256 / depth texels wide. An empty image when the program fails.
art::Image PaintParticleStill(const std::vector<std::uint8_t>& program, float seconds, float stepsPerSecond,
                              const art::Image& sprite, int size);

}  // namespace particles
