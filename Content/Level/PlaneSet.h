#pragma once
// The level's planes, kept in pairs: plane 2k faces along its largest axis, plane 2k + 1 is
// the same plane flipped, as the file format's readers expect.

#include <unordered_map>
#include <vector>

#include "Content/Level/Winding.h"

namespace level {

class PlaneSet {
public:
    // The index of `plane` (normal of unit length), adding it and its flip when new.
    int Find(const Plane& plane);

    const Plane& operator[](int index) const { return m_planes[static_cast<size_t>(index)]; }
    int size() const { return static_cast<int>(m_planes.size()); }
    const std::vector<Plane>& planes() const { return m_planes; }

private:
    std::vector<Plane> m_planes;
    std::unordered_map<long long, std::vector<int>> m_byDistance;
};

// Rounds a normal's near-axial components and a near-integer distance to exact values.
Plane SnapPlane(const Plane& plane);

}  // namespace level
