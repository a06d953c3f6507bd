#include "Code/Effects/VexelRenderer.h"

#include <cmath>
#include <cstring>

#include "Code/Effects/VexelTracing.h"

// All arithmetic is single precision and every expression keeps one fixed order of
// operations, so that the picture is the same on every run.

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

using Vec3 = VexelVec3;
using Camera = VexelCamera;
using Scene = VexelSceneData;
constexpr auto MakeSphere = MakeVexelSphere;

// Scene A: inside a large red sphere, two small ones circling ahead of the camera.
Scene g_sceneA = {
    {MakeSphere(0, 0, 0, 1, 5), MakeSphere(0, 0, 0, 1, 6), MakeSphere(0, 0, 0, 64, 4)},
    3,
    {{-3.0f, MakeVexelPixel(7, 128), MakeVexelPixel(7, 22)},
     {3.0f, MakeVexelPixel(7, 128), MakeVexelPixel(7, 22)}},
    2};

// Scene B: three small spheres orbiting a red one, inside a blue one, over a green floor.
Scene g_sceneB = {{MakeSphere(0, 0, 0, 0.5f, 5), MakeSphere(0, 0, 0, 0.5f, 6),
                   MakeSphere(0, 0, 0, 0.5f, 3), MakeSphere(0, 0, 0, 1, 4),
                   MakeSphere(0, 0, 0, 20, 1)},
                  5,
                  {{-2.5f, MakeVexelPixel(2, 128), MakeVexelPixel(7, 22)}},
                  1};

// Scene D: six small spheres on a floor whose every other square mirrors them (or the sky).
const Scene g_sceneD = {
    {MakeSphere(-2, -0.6f, 2, 0.5f, 4), MakeSphere(-3, -0.6f, 5, 0.5f, 2),
     MakeSphere(8, -0.6f, 7, 0.5f, 1), MakeSphere(-3, -0.6f, -8, 0.5f, 3),
     MakeSphere(2, -0.6f, -6, 0.5f, 5), MakeSphere(-3, -0.6f, -1, 0.5f, 6)},
    6,
    {{-1.5f, MakeVexelPixel(0, 22), MakeVexelPixel(7, 22)}},
    1};

VexelPixel g_image[kVexelWidth * kVexelHeight];
std::uint8_t g_map[kVexelMapSize * kVexelMapSize];
VexelStar g_stars[kVexelStarCount];
VexelRandom g_random;
bool g_sceneryBuilt = false;

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// x rounded to the nearest integer, ties to even (the default rounding mode).
inline float RoundEven(float x) { return std::nearbyint(x); }

void ClearImage() { std::memset(g_image, 0, sizeof g_image); }

// Stars are directions: only the camera's axes place them.
void DrawStars(const Camera& cam) {
    for (const VexelStar& star : g_stars) {
        const Vec3 s = {star.x, star.y, star.z};
        const float depth = Dot(cam.w, s);
        if (depth < 0.0f) continue;
        const float column = 64.0f - RoundEven(64.0f * Dot(cam.u, s) / depth);
        const float row = 48.0f - RoundEven(64.0f * Dot(cam.v, s) / depth);
        // Written so that a star exactly beside the camera (depth 0) falls outside.
        if (!(column >= 0.0f && column <= 127.0f && row >= 0.0f && row <= 95.0f)) continue;
        g_image[static_cast<int>(row) * kVexelWidth + static_cast<int>(column)] = star.value;
    }
}

// ---------------------------------------------------------------------------------------------
// Scenes

void RenderInsideSphere(float t) {
    ClearImage();
    const float roll = t * kTwoPi / 3000.0f;
    const float orbit = t * kTwoPi / 1000.0f;
    const float ahead = t / 20.0f;
    const float cr = std::cos(roll), sr = std::sin(roll);
    const float co = std::cos(orbit), so = std::sin(orbit);
    g_sceneA.spheres[0].centre = {2.0f * co, 0.0f, 2.0f * so + ahead};
    g_sceneA.spheres[1].centre = {-2.0f * co, 0.0f, -2.0f * so + ahead};
    g_sceneA.spheres[2].centre = {0.0f, 0.0f, ahead};
    const Camera cam = {{0.0f, 0.0f, ahead - 8.0f}, {cr, sr, 0.0f}, {-sr, cr, 0.0f}, {0, 0, 1}};
    TraceVexelImage(g_sceneA, cam, g_image);
}

// Every ray meets the enclosing blue sphere, so the image needs no clearing.
void RenderOrbit(float t) {
    const float theta = t * kTwoPi / 3000.0f;
    const float c = std::cos(theta), s = std::sin(theta);
    g_sceneB.spheres[0].centre = {-2.0f * c, -2.0f * s, 0.0f};
    g_sceneB.spheres[1].centre = {0.0f, -2.0f * c, -2.0f * s};
    g_sceneB.spheres[2].centre = {-2.0f * s, 0.0f, -2.0f * c};
    const Camera cam = {{-8.0f * c, -0.6f, -8.0f * s}, {s, 0.0f, -c}, {0, 1, 0}, {c, 0.0f, s}};
    TraceVexelImage(g_sceneB, cam, g_image);
}

// A 128x96 window circling over the landscape map, its shades running through a triangle wave.
void RenderPlasma(int t) {
    const float theta = static_cast<float>(t) * kTwoPi / 3000.0f;
    const int ox = static_cast<int>(RoundEven(50.0f * std::cos(theta) + 50.0f));
    const int oy = static_cast<int>(RoundEven(50.0f * std::sin(theta) + 50.0f));
    const int k = (t / 4) % 256;
    for (int r = 0; r < kVexelHeight; ++r) {
        const std::uint8_t* source = g_map + (oy + r) * kVexelMapSize + ox;
        VexelPixel* row = g_image + r * kVexelWidth;
        for (int c = 0; c < kVexelWidth; ++c) {
            int b = (source[c] + k) & 0xFF;
            if (b >= 128) b = 255 - b;
            row[c] = MakeVexelPixel(1, b + 24);
        }
    }
}

void RenderStars(float t) {
    ClearImage();
    const float theta = t * kTwoPi / 3000.0f;
    const float c = std::cos(theta), s = std::sin(theta);
    const Camera cam = {{4.0f * s, -0.6f, -4.0f * c}, {s, 0.0f, -c}, {0, 1, 0}, {c, 0.0f, s}};
    DrawStars(cam);
    TraceVexelImage(g_sceneD, cam, g_image);
}

// One edge point of the plasma: the average of its ends plus a random offset that shrinks
// with the square, kept in 1..255 so that it reads as set.
void SetEdgePoint(std::uint8_t* map, VexelRandom* random, int y, int x, int end1, int end2,
                  int d) {
    std::uint8_t& point = map[y * kVexelMapSize + x];
    if (point != 0) return;
    const float offset = RoundEven(random->Next() * static_cast<float>(8 * d));
    int value = (end1 + end2) / 2 + static_cast<int>(offset);
    if (value < 1) value = 1;
    if (value > 255) value = 255;
    point = static_cast<std::uint8_t>(value);
}

}  // namespace

float VexelRandom::Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
}

void SubdividePlasma(std::uint8_t* map, VexelRandom* random, int y0, int x0, int y1, int x1) {
    const int xm = (x0 + x1) / 2;  // non-negative, so this is the floor
    const int ym = (y0 + y1) / 2;
    if (xm == x0 && ym == y0) return;
    auto at = [map](int y, int x) -> int { return map[y * kVexelMapSize + x]; };
    map[ym * kVexelMapSize + xm] = static_cast<std::uint8_t>(
        ((at(y0, x0) + at(y1, x0)) / 2 + (at(y0, x1) + at(y1, x1)) / 2) / 2);
    SetEdgePoint(map, random, y0, xm, at(y0, x0), at(y0, x1), xm - x0);  // top
    SetEdgePoint(map, random, y1, xm, at(y1, x0), at(y1, x1), xm - x0);  // bottom
    SetEdgePoint(map, random, ym, x1, at(y0, x1), at(y1, x1), ym - y0);  // right
    SetEdgePoint(map, random, ym, x0, at(y0, x0), at(y1, x0), ym - y0);  // left
    SubdividePlasma(map, random, y0, x0, ym, xm);
    SubdividePlasma(map, random, y0, xm, ym, x1);
    SubdividePlasma(map, random, ym, xm, y1, x1);
    SubdividePlasma(map, random, ym, x0, y1, xm);
}

void InitScenery() {
    if (g_sceneryBuilt) return;
    g_sceneryBuilt = true;
    SubdividePlasma(g_map, &g_random, 0, 0, kVexelMapSize - 1, kVexelMapSize - 1);
    static constexpr std::uint8_t kStarShades[4] = {255, 192, 128, 64};
    for (VexelStar& star : g_stars) {
        star.x = g_random.Next();
        star.y = g_random.Next();
        star.z = g_random.Next();
        star.value = MakeVexelPixel(0, kStarShades[g_random.state & 3]);
    }
}

VexelScene VexelSceneAt(int ms) {
    const int t = ms & (kVexelCycleMs - 1);
    if (t < 4095) return VexelScene::InsideSphere;
    if (t < 8191) return VexelScene::Orbit;
    if (t < 12287) return VexelScene::Plasma;
    return VexelScene::Stars;
}

void RenderFrame(int ms) {
    const int t = ms & (kVexelCycleMs - 1);
    const float tf = static_cast<float>(t);
    switch (VexelSceneAt(t)) {
        case VexelScene::InsideSphere: RenderInsideSphere(tf); break;
        case VexelScene::Orbit: RenderOrbit(tf); break;
        case VexelScene::Plasma: RenderPlasma(t); break;
        case VexelScene::Stars: RenderStars(tf); break;
    }
}

const VexelPixel* VexelImage() { return g_image; }
const std::uint8_t* VexelLandscape() { return g_map; }
const VexelStar* VexelStars() { return g_stars; }
