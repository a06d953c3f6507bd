#include "Code/Effects/VexelTracing.h"

#include <climits>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Rays are traced four adjacent pixels at a time. Each lane performs exactly the operations a
// lone ray would, in the same order (IEEE addition, multiplication, division and square root
// round the same in a vector lane as in a scalar), so the packets change the speed, not the
// picture. Rounding goes through the vector unit's conversion in the default rounding mode,
// which rounds as nearbyint does.

namespace {

using F4 = float __attribute__((vector_size(16)));
using I4 = int __attribute__((vector_size(16)));

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr VexelPixel kNothing = MakeVexelPixel(kVexelNothing, 0);
constexpr VexelVec3 kLight = {0.5f, -0.5f, 0.5f};

inline F4 Splat(float v) { return F4{v, v, v, v}; }
inline I4 SplatI(int v) { return I4{v, v, v, v}; }

inline F4 Sqrt(F4 v) {
#if defined(__SSE2__)
    return _mm_sqrt_ps(v);
#else
    return F4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

inline bool Any(I4 mask) {
#if defined(__SSE2__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(mask)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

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

// Each lane's value rounded to the nearest integer, ties to even (the default rounding mode,
// as nearbyint rounds). Only for values well inside the int range.
inline I4 RoundToInt(F4 v) {
#if defined(__SSE2__)
    return reinterpret_cast<I4>(_mm_cvtps_epi32(v));
#else
    // Lanes out of range (unused by the callers) read as the SSE conversion's "indefinite".
    I4 out;
    for (int lane = 0; lane < 4; ++lane) {
        const float r = std::nearbyint(v[lane]);
        out[lane] = std::fabs(r) < 2147483648.0f ? static_cast<int>(r) : INT_MIN;
    }
    return out;
#endif
}

// The shade of the sphere each lane's ray o + q d met (lanes with id -1 keep `pixels`): the
// surface normal against the light, 128 - 128 n.L rounded, with the sphere's colour mask.
inline I4 ShadeSpheres(const VexelSceneData& scene, const Ray4& ray, F4 q, I4 ids, I4 pixels) {
    for (int i = 0; i < scene.sphereCount; ++i) {
        const I4 lanes = ids == SplatI(i);
        if (!Any(lanes)) continue;
        const VexelSphere& s = scene.spheres[i];
        const F4 rr = Splat(s.reciprocalRadius);
        const F4 nx = (ray.ox + q * ray.dx - Splat(s.centre.x)) * rr;
        const F4 ny = (ray.oy + q * ray.dy - Splat(s.centre.y)) * rr;
        const F4 nz = (ray.oz + q * ray.dz - Splat(s.centre.z)) * rr;
        const F4 lit = nx * Splat(kLight.x) + ny * Splat(kLight.y) + nz * Splat(kLight.z);
        const I4 intensity = RoundToInt(Splat(128.0f) - Splat(128.0f) * lit) & SplatI(0xFF);
        pixels = SelectI(lanes, SplatI(s.mask) | (intensity << 8), pixels);
    }
    return pixels;
}

// Whether a float holding an integer holds an odd one, at any magnitude.
inline bool IsOddInteger(float rounded) {
    if (std::fabs(rounded) < 1073741824.0f) return (static_cast<int>(rounded) & 1) != 0;
    return std::fmod(rounded, 2.0f) != 0.0f;
}

// The checker square under each lane's floor point (x, z): squares 4 units wide centred on
// multiples of 4, "odd" where the two rounded quarters differ in parity.
inline I4 CheckerSquares(const VexelSceneData& scene, I4 planes, I4 lanes, F4 px, F4 pz) {
    I4 oddValue = SplatI(scene.planes[0].odd), evenValue = SplatI(scene.planes[0].even);
    for (int i = 1; i < scene.planeCount; ++i) {
        oddValue = SelectI(planes == SplatI(i), SplatI(scene.planes[i].odd), oddValue);
        evenValue = SelectI(planes == SplatI(i), SplatI(scene.planes[i].even), evenValue);
    }
    const F4 qz = pz / Splat(4.0f), qx = px / Splat(4.0f);
    const F4 limit = Splat(1073741824.0f);
    const I4 withinInts = (qz < limit) & (qz > -limit) & (qx < limit) & (qx > -limit);
    I4 odd;
    if (!Any(lanes & ~withinInts)) {
        odd = ((RoundToInt(qz) ^ RoundToInt(qx)) & SplatI(1)) != SplatI(0);
    } else {
        // A floor point very far away: its squares' parity from the floats themselves.
        for (int lane = 0; lane < 4; ++lane)
            odd[lane] = IsOddInteger(std::nearbyint(qz[lane])) != IsOddInteger(std::nearbyint(qx[lane])) ? -1 : 0;
    }
    return SelectI(odd, oddValue, evenValue);
}

// The floor's colour: its square mixed with what the floor mirrors there. A square whose mask
// means "nothing" takes the mirrored colour (or stays empty); a mirror of nothing counts 128.
inline I4 MixFloors(I4 squares, I4 mirrored) {
    const I4 nothing = SplatI(kVexelNothing), low = SplatI(0xFF);
    const I4 m1 = squares & low, i1 = squares >> 8;
    const I4 m2 = mirrored & low;
    const I4 i2 = SelectI(m2 == nothing, SplatI(128), mirrored >> 8);
    return SelectI(m1 == nothing, m2, m1) | (((i1 + i2) >> 1) << 8);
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

    I4 pixels = SplatI(kNothing);
    if (Any(sphere >= SplatI(0))) pixels = ShadeSpheres(scene, ray, nearest, sphere, pixels);

    // The lanes that met a floor: their mirrored rays (spheres only) traced together.
    const I4 onFloor = (sphere < SplatI(0)) & (plane >= SplatI(0));
    if (Any(onFloor)) {
        Ray4 mirror;
        mirror.ox = ray.ox + nearest * ray.dx;
        mirror.oy = ray.oy + nearest * ray.dy;
        mirror.oz = ray.oz + nearest * ray.dz;
        mirror.dx = ray.dx;
        mirror.dy = -ray.dy;
        mirror.dz = ray.dz;
        F4 mirrorNearest = Splat(kInfinity);
        const I4 mirroredSphere = NearestSpheres(scene, mirror, &mirrorNearest);
        I4 mirrored = SplatI(kNothing);
        if (Any(onFloor & (mirroredSphere >= SplatI(0))))
            mirrored = ShadeSpheres(scene, mirror, mirrorNearest, mirroredSphere, mirrored);
        const I4 squares = CheckerSquares(scene, plane, onFloor, mirror.ox, mirror.oz);
        pixels = SelectI(onFloor, MixFloors(squares, mirrored), pixels);
    }

    for (int lane = 0; lane < 4; ++lane) {
        if ((pixels[lane] & 0xFF) != kVexelNothing) out[lane] = static_cast<VexelPixel>(pixels[lane]);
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
