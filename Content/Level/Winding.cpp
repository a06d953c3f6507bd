/*
 * Builds and cuts the convex polygons the level compiler works with: BaseWinding lays a square far
 * larger than any level on a plane, and ClipWinding and SplitWinding trim it by further planes.
 * Each vertex is sorted by signed distance, with an epsilon band counted as on the plane, and
 * ClassifyWinding applies the same band to a whole polygon. The other helpers measure a finished
 * polygon.
 */
#include "Content/Level/Winding.h"

#include <cmath>

namespace level {

Winding BaseWinding(const Plane& plane) {
    const Vec3& n = plane.normal;
    // Any direction not parallel to the normal gives the square's "up".
    const Vec3 seed = std::fabs(n.z) > 0.9 ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    // Removing the seed's part along the normal leaves a unit vector in the plane; for normal
    // (0,0,1) the seed is (1,0,0), so up is (1,0,0) and right, Cross(up, n), is (0,-1,0).
    const Vec3 up = Normalized(seed - n * Dot(seed, n));
    const Vec3 right = Cross(up, n);
    const Vec3 origin = n * plane.dist;
    const Vec3 u = right * kHugeExtent;
    const Vec3 v = up * kHugeExtent;
    // Counter-clockwise seen from the front: right, up, left, down.
    return {origin - u - v, origin + u - v, origin + u + v, origin - u + v};
}

Winding ClipWinding(const Winding& w, const Plane& plane, bool keepFront, double epsilon) {
    Winding front, back;
    const size_t n = w.size();
    if (n == 0) return {};
    std::vector<double> dist(n);
    bool anyFront = false, anyBack = false;
    for (size_t i = 0; i < n; ++i) {
        dist[i] = plane.Distance(w[i]);
        if (dist[i] > epsilon) anyFront = true;
        if (dist[i] < -epsilon) anyBack = true;
    }
    // A polygon with nothing beyond epsilon on the dropped side comes back unchanged, so one lying
    // in the plane survives either clip, unlike in SplitWinding.
    if (keepFront && !anyBack) return w;
    if (!keepFront && !anyFront) return w;
    if (keepFront && !anyFront) return {};
    if (!keepFront && !anyBack) return {};
    Winding out;
    out.reserve(n + 1);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        // Negating the distances for the back side lets one loop keep the positive side in both
        // cases.
        const double di = keepFront ? dist[i] : -dist[i];
        const double dj = keepFront ? dist[j] : -dist[j];
        if (di >= -epsilon) out.push_back(w[i]);
        // A cut point is added only on a strict crossing, so a vertex inside the band is kept as
        // it is rather than doubled; with di = 2 and dj = -6, t = 2 / 8 = 0.25.
        if ((di > epsilon && dj < -epsilon) || (di < -epsilon && dj > epsilon)) {
            const double t = di / (di - dj);
            Vec3 p = w[i] + (w[j] - w[i]) * t;
            // Keep axial coordinates exact where the plane is axial.
            for (int a = 0; a < 3; ++a) {
                if (plane.normal[a] == 1.0) p[a] = plane.dist;
                if (plane.normal[a] == -1.0) p[a] = -plane.dist;
            }
            out.push_back(p);
        }
    }
    // Vertices inside the band can leave fewer than three points, which count as nothing left.
    return out.size() >= 3 ? out : Winding{};
}

void SplitWinding(const Winding& w, const Plane& plane, Winding& front, Winding& back,
                  double epsilon) {
    switch (ClassifyWinding(w, plane, epsilon)) {
        case Side::On:
            front.clear();
            back.clear();
            return;
        case Side::Front:
            front = w;
            back.clear();
            return;
        case Side::Back:
            back = w;
            front.clear();
            return;
        case Side::Cross:
            front = ClipWinding(w, plane, true, epsilon);
            back = ClipWinding(w, plane, false, epsilon);
            return;
    }
}

Side ClassifyWinding(const Winding& w, const Plane& plane, double epsilon) {
    bool anyFront = false, anyBack = false;
    for (const Vec3& p : w) {
        const double d = plane.Distance(p);
        if (d > epsilon) anyFront = true;
        if (d < -epsilon) anyBack = true;
    }
    if (anyFront && anyBack) return Side::Cross;
    if (anyFront) return Side::Front;
    if (anyBack) return Side::Back;
    return Side::On;
}

Vec3 WindingNormal(const Winding& w) {
    Vec3 sum;
    // Summing fan cross products from vertex 0 gives a vector along the normal whose length is
    // twice the area of a planar polygon; WindingArea halves that length.
    for (size_t i = 1; i + 1 < w.size(); ++i) sum += Cross(w[i] - w[0], w[i + 1] - w[0]);
    return Normalized(sum);
}

double WindingArea(const Winding& w) {
    Vec3 sum;
    for (size_t i = 1; i + 1 < w.size(); ++i) sum += Cross(w[i] - w[0], w[i + 1] - w[0]);
    return 0.5 * Length(sum);
}

Vec3 WindingCentre(const Winding& w) {
    Vec3 sum;
    for (const Vec3& p : w) sum += p;
    return w.empty() ? sum : sum * (1.0 / static_cast<double>(w.size()));
}

bool WindingIsTiny(const Winding& w) {
    if (w.size() < 3) return true;
    int longEdges = 0;
    for (size_t i = 0; i < w.size(); ++i)
        if (Length(w[(i + 1) % w.size()] - w[i]) > 0.2) ++longEdges;
    // Tiny means fewer than three edges longer than 0.2 units, or an area under 0.01.
    return longEdges < 3 || WindingArea(w) < 0.01;
}

}  // namespace level
