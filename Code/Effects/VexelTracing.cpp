#include "Code/Effects/VexelTracing.h"

#include <cmath>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// Rays are traced four adjacent pixels at a time. Each lane performs exactly the operations a
// lone ray would, in the same order (IEEE addition, multiplication, division and square root
// round the same in a vector lane as in a scalar), so the packets change the speed, not the
// picture. Shading and the checker test, which branch, run lane by lane.

namespace {

using F4 = float __attribute__((vector_size(16)));
using I4 = int __attribute__((vector_size(16)));

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr VexelPixel kNothing = MakeVexelPixel(kVexelNothing, 0);
constexpr VexelVec3 kLight = {0.5f, -0.5f, 0.5f};

inline F4 Splat(float v) { return F4{v, v, v, v}; }
inline I4 SplatI(int v) { return I4{v, v, v, v}; }

inline F4 Sqrt(F4 v) {
#if defined(__SSE__)
    return _mm_sqrt_ps(v);
#else
    return F4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

inline bool Any(I4 mask) { return (mask[0] | mask[1] | mask[2] | mask[3]) != 0; }

inline F4 Select(I4 mask, F4 a, F4 b) { return mask ? a : b; }
inline I4 SelectI(I4 mask, I4 a, I4 b) { return mask ? a : b; }

struct Ray4 {
    F4 ox, oy, oz;  // origins
    F4 dx, dy, dz;  // unit directions
};

// The nearest sphere in front of each lane's ray, closer than `nearest`: -1 where none.
inline I4 NearestSpheres(const VexelSceneData& scene, const Ray4& ray, F4* nearest) {
    I4 hit = SplatI(-1);
    for (int i = 0; i < scene.sphereCount; ++i) {
        const VexelSphere& s = scene.spheres[i];
        const F4 ocx = ray.ox - Splat(s.centre.x), ocy = ray.oy - Splat(s.centre.y),
                 ocz = ray.oz - Splat(s.centre.z);
        const F4 b = ocx * ray.dx + ocy * ray.dy + ocz * ray.dz;
        const F4 disc = Splat(s.radiusSquared) - (ocx * ocx + ocy * ocy + ocz * ocz) + b * b;
        const I4 meets = disc >= Splat(0.0f);
        if (!Any(meets)) continue;
        const F4 root = Sqrt(Select(meets, disc, Splat(0.0f)));
        const F4 farRoot = -b + root;
        const I4 takeFar = meets & (farRoot >= Splat(0.0f)) & (farRoot < *nearest);
        *nearest = Select(takeFar, farRoot, *nearest);
        hit = SelectI(takeFar, SplatI(i), hit);
        const F4 nearRoot = -b - root;
        const I4 takeNear = meets & (nearRoot >= Splat(0.0f)) & (nearRoot < *nearest);
        *nearest = Select(takeNear, nearRoot, *nearest);
        hit = SelectI(takeNear, SplatI(i), hit);
    }
    return hit;
}

// Lambert-like shade of a sphere hit by the ray o + q d: the surface normal against the light.
inline VexelPixel ShadeSphere(const VexelSphere& s, float ox, float oy, float oz, float dx,
                              float dy, float dz, float q) {
    const float nx = (ox + q * dx - s.centre.x) * s.reciprocalRadius;
    const float ny = (oy + q * dy - s.centre.y) * s.reciprocalRadius;
    const float nz = (oz + q * dz - s.centre.z) * s.reciprocalRadius;
    const float shade = std::nearbyint(128.0f - 128.0f * (nx * kLight.x + ny * kLight.y + nz * kLight.z));
    return MakeVexelPixel(s.mask, static_cast<int>(shade) & 0xFF);
}

// Whether a float holding an integer holds an odd one, at any magnitude.
inline bool IsOddInteger(float rounded) {
    if (std::fabs(rounded) < 1073741824.0f) return (static_cast<int>(rounded) & 1) != 0;
    return std::fmod(rounded, 2.0f) != 0.0f;
}

// The checker square under p: squares 4 units wide, centred on multiples of 4.
inline VexelPixel CheckerSquare(const VexelPlane& plane, float px, float pz) {
    const bool odd = IsOddInteger(std::nearbyint(pz / 4.0f)) != IsOddInteger(std::nearbyint(px / 4.0f));
    return odd ? plane.odd : plane.even;
}

// The floor's colour at a hit: its checker square mixed with what the floor mirrors there. A
// square whose mask means "nothing" takes the mirrored colour (or stays empty).
inline VexelPixel MixFloor(VexelPixel square, VexelPixel mirrored) {
    const int m2 = VexelMask(mirrored);
    const int i2 = m2 == kVexelNothing ? 128 : VexelIntensity(mirrored);
    const int m1 = VexelMask(square);
    return MakeVexelPixel(m1 == kVexelNothing ? m2 : m1, (VexelIntensity(square) + i2) / 2);
}

void TracePacket(const VexelSceneData& scene, const VexelCamera& cam, const F4& fx,
                 const VexelVec3& rowPart, VexelPixel* out) {
    Ray4 ray;
    ray.ox = Splat(cam.position.x);
    ray.oy = Splat(cam.position.y);
    ray.oz = Splat(cam.position.z);
    const F4 dirX = fx * Splat(cam.u.x) + Splat(rowPart.x);
    const F4 dirY = fx * Splat(cam.u.y) + Splat(rowPart.y);
    const F4 dirZ = fx * Splat(cam.u.z) + Splat(rowPart.z);
    const F4 length = Sqrt(dirX * dirX + dirY * dirY + dirZ * dirZ);
    ray.dx = dirX / length;
    ray.dy = dirY / length;
    ray.dz = dirZ / length;

    // Floors first (primary rays only), then the spheres, which win when nearer.
    F4 nearest = Splat(kInfinity);
    I4 plane = SplatI(-1);
    const I4 slanted = ray.dy != Splat(0.0f);
    for (int i = 0; i < scene.planeCount; ++i) {
        const F4 q = (Splat(scene.planes[i].h) - ray.oy) / Select(slanted, ray.dy, Splat(1.0f));
        const I4 take = slanted & (q >= Splat(0.0f)) & (q < nearest);
        nearest = Select(take, q, nearest);
        plane = SelectI(take, SplatI(i), plane);
    }
    const I4 sphere = NearestSpheres(scene, ray, &nearest);

    // The mirrored rays of the lanes that met a floor, traced together.
    const I4 onFloor = (sphere < SplatI(0)) & (plane >= SplatI(0));
    I4 mirroredSphere = SplatI(-1);
    Ray4 mirror;
    F4 mirrorNearest = Splat(kInfinity);
    if (Any(onFloor)) {
        mirror.ox = ray.ox + nearest * ray.dx;
        mirror.oy = ray.oy + nearest * ray.dy;
        mirror.oz = ray.oz + nearest * ray.dz;
        mirror.dx = ray.dx;
        mirror.dy = -ray.dy;
        mirror.dz = ray.dz;
        mirroredSphere = NearestSpheres(scene, mirror, &mirrorNearest);
    }

    for (int lane = 0; lane < 4; ++lane) {
        VexelPixel result = kNothing;
        if (sphere[lane] >= 0) {
            result = ShadeSphere(scene.spheres[sphere[lane]], ray.ox[lane], ray.oy[lane], ray.oz[lane],
                                 ray.dx[lane], ray.dy[lane], ray.dz[lane], nearest[lane]);
        } else if (plane[lane] >= 0) {
            VexelPixel mirrored = kNothing;
            if (mirroredSphere[lane] >= 0) {
                mirrored = ShadeSphere(scene.spheres[mirroredSphere[lane]], mirror.ox[lane],
                                       mirror.oy[lane], mirror.oz[lane], mirror.dx[lane],
                                       mirror.dy[lane], mirror.dz[lane], mirrorNearest[lane]);
            }
            const VexelPixel square = CheckerSquare(scene.planes[plane[lane]], mirror.ox[lane], mirror.oz[lane]);
            result = MixFloor(square, mirrored);
        }
        if (VexelMask(result) != kVexelNothing) out[lane] = result;
    }
}

// The horizontal factor of each column, (64 - c) / 64, four columns to a packet.
struct ColumnFactors {
    F4 packets[kVexelWidth / 4];
    ColumnFactors() {
        for (int c = 0; c < kVexelWidth; ++c) packets[c / 4][c % 4] = static_cast<float>(64 - c) / 64.0f;
    }
};

}  // namespace

void TraceVexelImage(const VexelSceneData& scene, const VexelCamera& cam, VexelPixel* image) {
    static const ColumnFactors columns;
    for (int r = 0; r < kVexelHeight; ++r) {
        const float fy = static_cast<float>(48 - r) / 64.0f;
        // fy v + w is shared by the whole row.
        const VexelVec3 rowPart = {fy * cam.v.x + cam.w.x, fy * cam.v.y + cam.w.y, fy * cam.v.z + cam.w.z};
        VexelPixel* row = image + r * kVexelWidth;
        for (int p = 0; p < kVexelWidth / 4; ++p) TracePacket(scene, cam, columns.packets[p], rowPart, row + 4 * p);
    }
}
