#pragma once
// The ray-traced spheres' software renderer: a 128x96 image computed on the CPU, cycling
// every 16.384 seconds through four scenes (inside a red sphere, an orbit, a plasma, a flight
// over a floor under the stars). Its whole state lives in fixed static tables: there is one
// renderer, shared by every instance of the effect that shows it.

#include <cstdint>

constexpr int kVexelWidth = 128;
constexpr int kVexelHeight = 96;
constexpr int kVexelMapSize = 256;
constexpr int kVexelStarCount = 512;
// One cycle of the four scenes, in milliseconds.
constexpr int kVexelCycleMs = 16384;

// A pixel: the low byte is a colour mask (bit 0 blue, bit 1 green, bit 2 red, 0 = white),
// the high byte the intensity the masked channels carry.
using VexelPixel = std::uint16_t;
constexpr VexelPixel MakeVexelPixel(int mask, int intensity) {
    return static_cast<VexelPixel>((mask & 0xFF) | ((intensity & 0xFF) << 8));
}
inline int VexelMask(VexelPixel p) { return p & 0xFF; }
inline int VexelIntensity(VexelPixel p) { return p >> 8; }
// The mask of a ray that met nothing; such a result is never written to the image.
constexpr int kVexelNothing = 7;

// The renderer's own pseudo-random sequence (separate from the program's rand): each draw
// advances state = state * 1664525 + 1013904223 and returns the new state, as a signed
// 32-bit number, times 2^-31.
struct VexelRandom {
    static constexpr std::uint32_t kStart = 0x1BA32048u;
    std::uint32_t state = kStart;
    float Next();
};

struct VexelStar {
    float x, y, z;  // a direction, each component in -1..1, not normalised
    VexelPixel value;
};

enum class VexelScene { InsideSphere, Orbit, Plasma, Stars };

// Builds the landscape map and the star list from the renderer's sequence. They are built
// once per program run: later calls keep them, so every instance shows the same scenery.
void InitScenery();
// Computes the image for `ms` milliseconds of the effect's clock.
void RenderFrame(int ms);
// The scene shown at `ms`.
VexelScene VexelSceneAt(int ms);

// The image RenderFrame computed, kVexelWidth x kVexelHeight pixels, rows top first.
const VexelPixel* VexelImage();
// The landscape map, kVexelMapSize rows of kVexelMapSize bytes (row y, column x).
const std::uint8_t* VexelLandscape();
const VexelStar* VexelStars();

// The map generator on its own, for a map and sequence of the caller's: subdivides the square
// with corners (y0, x0) and (y1, x1), setting every point it reaches that is still 0.
void SubdividePlasma(std::uint8_t* map, VexelRandom* random, int y0, int x0, int y1, int x1);
