/*
 * Bakes face lightmaps in two calls. PackLightmaps gives each brush face a rectangle of texels on
 * a page, projected onto the two axes other than its normal's main axis, and allocates the pages.
 * LightFaces then fills those rectangles, in parallel over faces: each texel gets the ambient
 * colour plus every point light no brush blocks. SegmentHitsBrush is the shadow test the light
 * grid also uses. LightmapCoordinate and LightmapTexelPosition map between world points and texels
 * using the same layout, padding included.
 */
#include "Content/Level/Lightmap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "Content/Level/BspFormat.h"

namespace level {
namespace {

constexpr int kPad = 1;  // texels of padding around each rectangle against filtering seams
constexpr double kSurfaceLift = 0.5;  // shadow rays start this far off the surface

int MainAxis(const Vec3& n) {
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (std::fabs(n[a]) > std::fabs(n[axis])) axis = a;
    return axis;
}

struct Texel2 {
    double s, t;
};

// The point of polygon `poly` (in s, t) nearest to `p`, moved a little towards the centre so
// that samples on an edge do not start inside a neighbouring wall.
Texel2 ClampIntoPolygon(const std::vector<Texel2>& poly, Texel2 p, double nudge) {
    const size_t n = poly.size();
    // Inside test: the polygon is convex; all edges must have p on the same side.
    double sign = 0;
    bool inside = true;
    for (size_t i = 0; i < n && inside; ++i) {
        const Texel2& a = poly[i];
        const Texel2& b = poly[(i + 1) % n];
        const double c = (b.s - a.s) * (p.t - a.t) - (b.t - a.t) * (p.s - a.s);
        // Edges that pass almost through p are skipped, so a point on an edge or vertex counts as
        // inside.
        if (std::fabs(c) < 1e-9) continue;
        if (sign == 0) sign = c;
        else if ((c > 0) != (sign > 0)) inside = false;
    }
    Texel2 centre{0, 0};
    // The centre is the plain average of the vertices.
    for (const Texel2& v : poly) centre.s += v.s / static_cast<double>(n), centre.t += v.t / static_cast<double>(n);
    Texel2 best = p;
    if (!inside) {
        double bestD = 1e300;
        // When p is outside, it is projected onto each edge segment, clamped to the segment's
        // ends, and the nearest such point is kept.
        for (size_t i = 0; i < n; ++i) {
            const Texel2& a = poly[i];
            const Texel2& b = poly[(i + 1) % n];
            const double es = b.s - a.s, et = b.t - a.t;
            const double len2 = es * es + et * et;
            double u = len2 > 0 ? ((p.s - a.s) * es + (p.t - a.t) * et) / len2 : 0;
            u = std::clamp(u, 0.0, 1.0);
            const Texel2 q{a.s + es * u, a.t + et * u};
            const double d = (q.s - p.s) * (q.s - p.s) + (q.t - p.t) * (q.t - p.t);
            if (d < bestD) bestD = d, best = q;
        }
    }
    const double ds = centre.s - best.s, dt = centre.t - best.t;
    const double len = std::sqrt(ds * ds + dt * dt);
    if (len > 0) {
        // Every point, inside or not, moves toward the centre by at most half the distance to it;
        // with 16-unit texels the nudge is 4 units.
        const double step = std::min(nudge, len * 0.5);
        best.s += ds / len * step;
        best.t += dt / len * step;
    }
    return best;
}

bool SegmentHitsBox(const Vec3& mins, const Vec3& maxs, const Vec3& a, const Vec3& b) {
    // Slab test on the segment's parameter 0..1; an axis along which the segment does not move
    // must already lie within that slab.
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const double d = b[i] - a[i];
        if (std::fabs(d) < 1e-12) {
            if (a[i] < mins[i] || a[i] > maxs[i]) return false;
            continue;
        }
        double ta = (mins[i] - a[i]) / d, tb = (maxs[i] - a[i]) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

std::uint8_t ToByte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

}  // namespace

bool SegmentHitsBrush(const CompileState& state, int brush, const Vec3& a, const Vec3& b) {
    const BrushGeometry& g = state.brushes[static_cast<size_t>(brush)];
    if (!SegmentHitsBox(g.mins, g.maxs, a, b)) return false;
    double t0 = 0, t1 = 1;
    // Clips the segment against each side plane (inside is Distance <= 0): an entering crossing
    // raises t0 and a leaving one lowers t1.
    for (size_t s = 0; s < g.sidePlanes.size(); ++s) {
        const Plane& plane = state.planes[g.sidePlanes[s]];
        const double da = plane.Distance(a), db = plane.Distance(b);
        // Both ends outside one side means the segment misses the convex brush.
        if (da > 0 && db > 0) return false;
        if (da <= 0 && db <= 0) continue;
        const double t = da / (da - db);
        if (da > 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 >= t1) return false;
    }
    // More than 1e-6 of the segment must lie inside, so a segment that only grazes a face does not
    // count as a hit.
    return t1 - t0 > 1e-6;
}

void LightmapCoordinate(const FaceLightmap& lm, const Vec3& p, float out[2]) {
    // +kPad skips the padding and +0.5 reaches the texel's centre; dividing by the page size gives
    // 0..1 coordinates.
    const double u = lm.x + kPad + (p[lm.axisU] - lm.sMin) / lm.luxel + 0.5;
    const double v = lm.y + kPad + (p[lm.axisV] - lm.tMin) / lm.luxel + 0.5;
    out[0] = static_cast<float>(u / kLightmapSize);
    out[1] = static_cast<float>(v / kLightmapSize);
}

Vec3 LightmapTexelPosition(const FaceLightmap& lm, const Plane& plane, int i, int j) {
    Vec3 p;
    p[lm.axisU] = lm.sMin + i * lm.luxel;
    p[lm.axisV] = lm.tMin + j * lm.luxel;
    // The remaining axis is 3 minus the other two (u 0 and v 2 give 1). It is the normal's largest
    // component, so the division is by a nonzero value for a nonzero normal.
    const int a = 3 - lm.axisU - lm.axisV;
    p[a] = (plane.dist - plane.normal[lm.axisU] * p[lm.axisU] -
            plane.normal[lm.axisV] * p[lm.axisV]) / plane.normal[a];
    return p;
}

bool PackLightmaps(CompileState& state, std::string& error) {
    const double luxel = state.description->luxelSize;
    state.faceLightmaps.assign(state.faces.size(), FaceLightmap{});
    std::vector<int> order;
    for (size_t f = 0; f < state.faces.size(); ++f) {
        const DrawFace& face = state.faces[f];
        if (face.mesh >= 0) continue;
        FaceLightmap& lm = state.faceLightmaps[f];
        const int axis = MainAxis(state.planes[face.plane].normal);
        // A main axis of x projects onto (y, z), y onto (x, z) and z onto (x, y).
        lm.axisU = axis == 0 ? 1 : 0;
        lm.axisV = axis == 2 ? 1 : 2;
        double sMin = 1e300, sMax = -1e300, tMin = 1e300, tMax = -1e300;
        for (const Vec3& p : face.winding) {
            sMin = std::min(sMin, p[lm.axisU]);
            sMax = std::max(sMax, p[lm.axisU]);
            tMin = std::min(tMin, p[lm.axisV]);
            tMax = std::max(tMax, p[lm.axisV]);
        }
        // Faces too large for a page get coarser texels; a glowing face is one colour, so a
        // few texels hold it.
        const bool glows = state.description->IsFullBright(state.textureNames[static_cast<size_t>(face.texture)]);
        // Full-bright faces use texels of at least 256 units.
        lm.luxel = glows ? std::max(luxel, 256.0) : luxel;
        for (;;) {
            // Bounds snap outward to the texel grid: s from 10 to 100 at 16 units gives s0 0 and
            // ceil 7, so w is 8 texels and the width with padding is 10.
            const double s0 = std::floor(sMin / lm.luxel), t0 = std::floor(tMin / lm.luxel);
            const int w = static_cast<int>(std::ceil(sMax / lm.luxel) - s0) + 1;
            const int h = static_cast<int>(std::ceil(tMax / lm.luxel) - t0) + 1;
            if (w + 2 * kPad <= kLightmapSize && h + 2 * kPad <= kLightmapSize) {
                lm.sMin = s0 * lm.luxel;
                lm.tMin = t0 * lm.luxel;
                lm.width = w + 2 * kPad;
                lm.height = h + 2 * kPad;
                break;
            }
            // Doubling the texel size halves the rectangle's size in texels until it fits on one
            // page.
            lm.luxel *= 2;
        }
        order.push_back(static_cast<int>(f));
    }
    // Tallest first, then widest, then in face order: shelves fill well and the result is
    // the same on every run.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const FaceLightmap& la = state.faceLightmaps[static_cast<size_t>(a)];
        const FaceLightmap& lb = state.faceLightmaps[static_cast<size_t>(b)];
        if (la.height != lb.height) return la.height > lb.height;
        return la.width > lb.width;
    });
    // Shelf packing: rectangles go left to right along a shelf as tall as its tallest; a full row
    // starts a new shelf below, and a full page starts a new page.
    int page = 0, x = 0, y = 0, shelf = 0;
    bool pageUsed = false;
    for (int f : order) {
        FaceLightmap& lm = state.faceLightmaps[static_cast<size_t>(f)];
        if (x + lm.width > kLightmapSize) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + lm.height > kLightmapSize) {
            ++page;
            x = y = shelf = 0;
        }
        lm.page = page;
        lm.x = x;
        lm.y = y;
        x += lm.width;
        shelf = std::max(shelf, lm.height);
        pageUsed = true;
    }
    // With no lightmapped faces there are no pages.
    const int pages = pageUsed ? page + 1 : 0;
    if (pages > kMaxLightmaps) {
        error = "the lightmaps need " + std::to_string(pages) + " pages, more than " +
                std::to_string(kMaxLightmaps) + "; use a larger luxel size";
        return false;
    }
    state.lightmapPages.assign(static_cast<size_t>(pages),
                               std::vector<std::uint8_t>(kLightmapBytes, 0));
    return true;
}

void LightFaces(CompileState& state, int threads) {
    const LevelDescription& d = *state.description;
    // Per light, the brushes that can stand between it and anything it reaches.
    std::vector<std::vector<int>> lightBrushes(d.lights.size());
    // Per light, only brushes whose box meets the cube of the light's radius are kept as possible
    // blockers.
    for (size_t l = 0; l < d.lights.size(); ++l) {
        const PointLight& light = d.lights[l];
        for (size_t b = 0; b < state.brushes.size(); ++b) {
            const BrushGeometry& g = state.brushes[b];
            if (g.hint) continue;
            bool near = true;
            for (int a = 0; a < 3; ++a)
                if (g.mins[a] > light.position[a] + light.radius ||
                    g.maxs[a] < light.position[a] - light.radius)
                    near = false;
            if (near) lightBrushes[l].push_back(static_cast<int>(b));
        }
    }

    auto lightFace = [&](size_t f) {
        const DrawFace& face = state.faces[f];
        const FaceLightmap& lm = state.faceLightmaps[f];
        // Mesh faces and faces without a page are left untouched.
        if (face.mesh >= 0 || lm.page < 0) return;
        const Plane& plane = state.planes[face.plane];
        std::vector<Texel2> poly;
        Vec3 fmins(1e300, 1e300, 1e300), fmaxs(-1e300, -1e300, -1e300);
        for (const Vec3& p : face.winding) {
            poly.push_back({p[lm.axisU], p[lm.axisV]});
            fmins = Min(fmins, p);
            fmaxs = Max(fmaxs, p);
        }
        std::vector<size_t> lights;
        for (size_t l = 0; l < d.lights.size(); ++l) {
            const PointLight& light = d.lights[l];
            // Lights on or behind the face's plane are dropped before any texel is sampled.
            if (plane.Distance(light.position) <= 0) continue;
            bool near = true;
            for (int a = 0; a < 3; ++a)
                if (fmins[a] > light.position[a] + light.radius ||
                    fmaxs[a] < light.position[a] - light.radius)
                    near = false;
            if (near) lights.push_back(l);
        }
        std::vector<std::uint8_t>& page = state.lightmapPages[static_cast<size_t>(lm.page)];
        if (d.IsFullBright(state.textureNames[static_cast<size_t>(face.texture)])) {
            // Full-bright rectangles are filled white, padding included, and skip the light loop.
            for (int j = 0; j < lm.height; ++j)
                std::memset(&page[(static_cast<size_t>(lm.y + j) * kLightmapSize + static_cast<size_t>(lm.x)) * 3],
                            255, static_cast<size_t>(lm.width) * 3);
            return;
        }
        // Texel i samples at sMin + i * luxel, the same point LightmapCoordinate maps to the
        // centre of texel kPad + i.
        const int w = lm.width - 2 * kPad, h = lm.height - 2 * kPad;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                const Texel2 st = ClampIntoPolygon(
                    poly, {lm.sMin + i * lm.luxel, lm.tMin + j * lm.luxel}, lm.luxel * 0.25);
                Vec3 p;
                p[lm.axisU] = st.s;
                p[lm.axisV] = st.t;
                const int a = 3 - lm.axisU - lm.axisV;
                p[a] = (plane.dist - plane.normal[lm.axisU] * st.s -
                        plane.normal[lm.axisV] * st.t) / plane.normal[a];
                // Half a unit along the outward normal puts the ray's start outside the face's own
                // brush.
                const Vec3 origin = p + plane.normal * kSurfaceLift;
                Vec3 colour = d.ambient;
                for (size_t l : lights) {
                    const PointLight& light = d.lights[l];
                    const Vec3 toLight = light.position - origin;
                    const double dist = Length(toLight);
                    if (dist >= light.radius || dist <= 0) continue;
                    const double cosine = Dot(plane.normal, toLight) / dist;
                    if (cosine <= 0) continue;
                    bool blocked = false;
                    for (int b : lightBrushes[l])
                        if (SegmentHitsBrush(state, b, origin, light.position)) {
                            blocked = true;
                            break;
                        }
                    if (blocked) continue;
                    // Example: intensity 1.2, distance 300 of radius 600 and cosine 0.5 give 1.2 *
                    // 0.5 * 0.5 = 0.3.
                    const double k = light.intensity * (1.0 - dist / light.radius) * cosine;
                    colour += light.colour * k;
                }
                std::uint8_t* texel =
                    &page[(static_cast<size_t>(lm.y + kPad + j) * kLightmapSize +
                           static_cast<size_t>(lm.x + kPad + i)) * 3];
                texel[0] = ToByte(colour.x);
                texel[1] = ToByte(colour.y);
                texel[2] = ToByte(colour.z);
            }
        }
        // The padding repeats the nearest interior texel, so filtering at the edge blends
        // with the face's own light only.
        for (int j = 0; j < lm.height; ++j) {
            for (int i = 0; i < lm.width; ++i) {
                if (i >= kPad && i < lm.width - kPad && j >= kPad && j < lm.height - kPad) continue;
                // A corner padding texel copies the diagonal interior corner, for example (0,0)
                // takes (1,1).
                const int si = std::clamp(i, kPad, lm.width - kPad - 1);
                const int sj = std::clamp(j, kPad, lm.height - kPad - 1);
                const size_t from = (static_cast<size_t>(lm.y + sj) * kLightmapSize +
                                     static_cast<size_t>(lm.x + si)) * 3;
                const size_t to = (static_cast<size_t>(lm.y + j) * kLightmapSize +
                                   static_cast<size_t>(lm.x + i)) * 3;
                for (int c = 0; c < 3; ++c) page[to + static_cast<size_t>(c)] = page[from + static_cast<size_t>(c)];
            }
        }
    };

    threads = threads < 1 ? 1 : threads;
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // Workers take face indices from the shared counter until none are left. Packed
            // rectangles do not overlap, so each face writes its own bytes of the pages.
            for (size_t f = next++; f < state.faces.size(); f = next++) lightFace(f);
        });
    for (std::thread& th : pool) th.join();
}

}  // namespace level
