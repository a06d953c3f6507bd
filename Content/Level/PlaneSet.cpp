/*
 * Deduplicates planes by snapping near-axial normals and near-integer distances to exact values,
 * then looking for a match in buckets keyed by the floor of the distance. Find searches the
 * query's bucket and its two neighbours, so a plane whose distance lies just across an integer
 * boundary can still match. New planes go in as a pair, the copy facing positive along its largest
 * axis first. Both copies are indexed under their own distance, so a later lookup of either
 * orientation returns an existing index.
 */
#include "Content/Level/PlaneSet.h"

#include <cmath>

namespace level {
namespace {

constexpr double kNormalEpsilon = 1e-6;
// Distances within 0.01 count as equal, far under one unit, so the three buckets Find searches
// cover every possible match.
constexpr double kDistEpsilon = 0.01;

bool SamePlane(const Plane& a, const Plane& b) {
    return std::fabs(a.dist - b.dist) < kDistEpsilon &&
           std::fabs(a.normal.x - b.normal.x) < kNormalEpsilon &&
           std::fabs(a.normal.y - b.normal.y) < kNormalEpsilon &&
           std::fabs(a.normal.z - b.normal.z) < kNormalEpsilon;
}

// True when the plane faces along the positive direction of its largest component.
bool FacesPositive(const Vec3& n) {
    // Ties within 1e-9 keep the lower axis, so (0.7071, 0.7071, 0) is judged by its x component.
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (std::fabs(n[a]) > std::fabs(n[axis]) + 1e-9) axis = a;
    return n[axis] > 0;
}

long long DistanceKey(double dist) { return static_cast<long long>(std::floor(dist)); }

}  // namespace

Plane SnapPlane(const Plane& plane) {
    Plane p = plane;
    for (int a = 0; a < 3; ++a) {
        // A component within 1e-6 of 1 or -1 makes the whole normal exactly axial, e.g. (1e-7,
        // 0.9999999, 0) becomes (0, 1, 0).
        if (std::fabs(p.normal[a] - 1) < kNormalEpsilon) p.normal = Vec3{}, p.normal[a] = 1;
        else if (std::fabs(p.normal[a] + 1) < kNormalEpsilon) p.normal = Vec3{}, p.normal[a] = -1;
    }
    for (int a = 0; a < 3; ++a)
        if (std::fabs(p.normal[a]) < kNormalEpsilon) p.normal[a] = 0;
    // Renormalizes after small components were zeroed; a zero normal stays zero.
    p.normal = Normalized(p.normal);
    const double rounded = std::round(p.dist);
    // For example 63.996 becomes 64, while 63.98 is left as it is.
    if (std::fabs(p.dist - rounded) < kDistEpsilon) p.dist = rounded;
    return p;
}

int PlaneSet::Find(const Plane& input) {
    const Plane plane = SnapPlane(input);
    const long long key = DistanceKey(plane.dist);
    for (long long k = key - 1; k <= key + 1; ++k) {
        const auto it = m_byDistance.find(k);
        if (it == m_byDistance.end()) continue;
        for (int index : it->second)
            if (SamePlane(m_planes[static_cast<size_t>(index)], plane)) return index;
    }
    const int first = static_cast<int>(m_planes.size());
    const bool positive = FacesPositive(plane.normal);
    // The positive-facing copy always takes the even index and its flip the odd one.
    m_planes.push_back(positive ? plane : plane.Flipped());
    m_planes.push_back(positive ? plane.Flipped() : plane);
    for (int i = first; i < first + 2; ++i)
        m_byDistance[DistanceKey(m_planes[static_cast<size_t>(i)].dist)].push_back(i);
    // Returns whichever of the pair has the orientation that was asked for.
    return positive ? first : first + 1;
}

}  // namespace level
