/*
 * Renders one frame of the ray-traced spheres from a time in milliseconds, which wraps every 16384
 * ms and picks one of four scenes: a rolling tunnel between two floors, balls orbiting a centre
 * ball over a floor, the scrolling landscape from the renderer's height map, and the renderer's
 * stars behind balls on a floor. Traced scenes build a World and cast one ray per pixel through
 * Trace, which follows at most one mirror bounce. A result with mask 7 leaves its pixel unwritten.
 */
#include "VexelReference.h"

#include <cmath>
#include <limits>

namespace {

struct V3 {
    float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(float k, V3 a) { return {k * a.x, k * a.y, k * a.z}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Ball {
    V3 centre;
    float radius;
    int mask;
};
// A plane y = h whose 4-unit checker squares take the odd or even mask and intensity.
struct Floor {
    float h;
    int oddMask, oddI, evenMask, evenI;
};
struct World {
    std::vector<Ball> balls;
    std::vector<Floor> floors;
};
struct Hit {
    int mask, intensity;
};

// Its length is about 0.866, so n·kL spans ±0.866 and ball shades run from about 17 to 239.
const V3 kL = {0.5f, -0.5f, 0.5f};

Hit Trace(const World& world, V3 o, V3 d, bool primary) {
    float best = std::numeric_limits<float>::infinity();
    int ball = -1, floor = -1;
    // Only primary rays test floors, so a reflected ray sees balls alone.
    if (primary) {
        for (std::size_t i = 0; i < world.floors.size(); ++i) {
            if (d.y == 0.0f) continue;
            const float q = (world.floors[i].h - o.y) / d.y;
            if (q >= 0.0f && q < best) {
                best = q;
                floor = static_cast<int>(i);
            }
        }
    }
    for (std::size_t i = 0; i < world.balls.size(); ++i) {
        const Ball& s = world.balls[i];
        const V3 oc = o - s.centre;
        const float b = dot(oc, d);
        // This is the quarter discriminant for a unit d. Both roots are tried, so a ray that
        // starts inside a sphere, such as the enclosing ones, still hits its far side.
        const float disc = s.radius * s.radius - dot(oc, oc) + b * b;
        if (disc < 0.0f) continue;
        for (float root : {-b + std::sqrt(disc), -b - std::sqrt(disc)}) {
            if (root >= 0.0f && root < best) {
                best = root;
                ball = static_cast<int>(i);
                // A nearer ball hides a floor found earlier.
                floor = -1;
            }
        }
    }
    if (ball >= 0) {
        const Ball& s = world.balls[static_cast<std::size_t>(ball)];
        const V3 n = (1.0f / s.radius) * ((o + best * d) - s.centre);
        // A normal pointing straight up gives n·kL = -0.5 and shade 192.
        const long shade = std::lrint(128.0f - 128.0f * dot(n, kL));
        return {s.mask, static_cast<int>(shade & 0xFF)};
    }
    if (floor >= 0) {
        const Floor& f = world.floors[static_cast<std::size_t>(floor)];
        const V3 p = o + best * d;
        const Hit mirrored = Trace(world, p, {d.x, -d.y, d.z}, false);
        const long long a = std::llrint(p.z / 4.0f), b = std::llrint(p.x / 4.0f);
        const bool odd = ((a ^ b) & 1) != 0;
        const int m1 = odd ? f.oddMask : f.evenMask, i1 = odd ? f.oddI : f.evenI;
        // A reflection that met nothing counts as 128, and mask 7 on the square takes the
        // reflected mask. Example: a square of 22 with a reflection of 192 gives 107.
        const int i2 = mirrored.mask == 7 ? 128 : mirrored.intensity;
        return {m1 == 7 ? mirrored.mask : m1, (i1 + i2) / 2};
    }
    return {7, 0};
}

void TraceAll(std::vector<VexelPixel>& image, const World& world, V3 pos, V3 u, V3 v, V3 w) {
    for (int r = 0; r < kVexelHeight; ++r) {
        for (int c = 0; c < kVexelWidth; ++c) {
            const float fx = static_cast<float>(64 - c) / 64.0f;
            const float fy = static_cast<float>(48 - r) / 64.0f;
            const V3 dir = fx * u + (fy * v + w);
            // Column 64, row 48 looks straight along w, and column 0 leans one unit towards +u.
            // The direction is normalised because Trace's sphere test needs unit length.
            const float len = std::sqrt(dot(dir, dir));
            const V3 d = {dir.x / len, dir.y / len, dir.z / len};
            const Hit hit = Trace(world, pos, d, true);
            if (hit.mask != 7) image[static_cast<std::size_t>(r * kVexelWidth + c)] = MakeVexelPixel(hit.mask, hit.intensity);
        }
    }
}

}  // namespace

std::vector<VexelPixel> ReferenceVexelFrame(int ms) {
    // Scene B leaves the image as the previous frame left it; every ray there meets the
    // enclosing sphere, so starting from black is the same.
    std::vector<VexelPixel> image(kVexelWidth * kVexelHeight, 0);
    // Scenes change at 4095, 8191 and 12287, so t = 4095 already belongs to scene two.
    const int t = ms & 16383;
    const float tf = static_cast<float>(t);
    const float twoPi = 6.28318530717958647692f;
    if (t < 4095) {
        // At t = 1000 the orbit has made a full turn: the balls are at x = ±2, z = 50, and the
        // camera is at z = 42, rolled by a third of a turn.
        const float roll = tf * twoPi / 3000.0f, orbit = tf * twoPi / 1000.0f, z = tf / 20.0f;
        World world;
        world.balls = {{{2.0f * std::cos(orbit), 0.0f, 2.0f * std::sin(orbit) + z}, 1.0f, 5},
                       {{-2.0f * std::cos(orbit), 0.0f, -2.0f * std::sin(orbit) + z}, 1.0f, 6},
                       {{0.0f, 0.0f, z}, 64.0f, 4}};
        world.floors = {{-3.0f, 7, 128, 7, 22}, {3.0f, 7, 128, 7, 22}};
        TraceAll(image, world, {0.0f, 0.0f, z - 8.0f}, {std::cos(roll), std::sin(roll), 0.0f},
                 {-std::sin(roll), std::cos(roll), 0.0f}, {0.0f, 0.0f, 1.0f});
    } else if (t < 8191) {
        // The camera circles at radius 8, 0.6 below the centre, and faces it.
        const float th = tf * twoPi / 3000.0f, c = std::cos(th), s = std::sin(th);
        World world;
        world.balls = {{{-2.0f * c, -2.0f * s, 0.0f}, 0.5f, 5},
                       {{0.0f, -2.0f * c, -2.0f * s}, 0.5f, 6},
                       {{-2.0f * s, 0.0f, -2.0f * c}, 0.5f, 3},
                       {{0.0f, 0.0f, 0.0f}, 1.0f, 4},
                       {{0.0f, 0.0f, 0.0f}, 20.0f, 1}};
        world.floors = {{-2.5f, 2, 128, 7, 22}};
        TraceAll(image, world, {-8.0f * c, -0.6f, -8.0f * s}, {s, 0.0f, -c}, {0.0f, 1.0f, 0.0f},
                 {c, 0.0f, s});
    } else if (t < 12287) {
        const float th = tf * twoPi / 3000.0f;
        const int ox = static_cast<int>(std::lrint(50.0f * std::cos(th) + 50.0f));
        const int oy = static_cast<int>(std::lrint(50.0f * std::sin(th) + 50.0f));
        const int k = (t / 4) % 256;
        const std::uint8_t* map = VexelLandscape();
        for (int r = 0; r < kVexelHeight; ++r) {
            for (int c = 0; c < kVexelWidth; ++c) {
                // Adding k and folding values of 128 and up gives 0..127. Example: height 200 with
                // k = 100 gives 44, so the intensity is 68.
                int b = (map[(oy + r) * kVexelMapSize + ox + c] + k) % 256;
                if (b >= 128) b = 255 - b;
                image[static_cast<std::size_t>(r * kVexelWidth + c)] = MakeVexelPixel(1, b + 24);
            }
        }
    } else {
        const float th = tf * twoPi / 3000.0f, c = std::cos(th), s = std::sin(th);
        const V3 u = {s, 0.0f, -c}, v = {0.0f, 1.0f, 0.0f}, w = {c, 0.0f, s};
        for (int i = 0; i < kVexelStarCount; ++i) {
            const VexelStar& star = VexelStars()[i];
            const V3 sd = {star.x, star.y, star.z};
            const float depth = dot(w, sd);
            if (depth < 0.0f) continue;
            // This inverts TraceAll's projection, so a star along w + fx·u + fy·v lands on column
            // 64 - 64·fx. The balls and floor drawn next cover it.
            const long col = 64 - std::lrint(64.0f * dot(u, sd) / depth);
            const long row = 48 - std::lrint(64.0f * dot(v, sd) / depth);
            if (col >= 0 && col <= 127 && row >= 0 && row <= 95)
                image[static_cast<std::size_t>(row * kVexelWidth + col)] = star.value;
        }
        World world;
        world.balls = {{{-2.0f, -0.6f, 2.0f}, 0.5f, 4},  {{-3.0f, -0.6f, 5.0f}, 0.5f, 2},
                       {{8.0f, -0.6f, 7.0f}, 0.5f, 1},   {{-3.0f, -0.6f, -8.0f}, 0.5f, 3},
                       {{2.0f, -0.6f, -6.0f}, 0.5f, 5},  {{-3.0f, -0.6f, -1.0f}, 0.5f, 6}};
        world.floors = {{-1.5f, 0, 22, 7, 22}};
        // The camera sits 4 units along its own u and circles the origin.
        TraceAll(image, world, {4.0f * s, -0.6f, -4.0f * c}, u, v, w);
    }
    return image;
}
