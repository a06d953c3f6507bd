#pragma once
// Convex polygons and the planes that cut them: the geometry every stage of the compiler uses.

#include <vector>

#include "Content/Level/Vec3.h"

namespace level {

// Distances within this of a plane count as on it.
inline constexpr double kOnEpsilon = 0.01;
// Half the size of the square every plane's first polygon starts as; larger than any level.
inline constexpr double kHugeExtent = 262144.0;

struct Plane {
    Vec3 normal;
    double dist = 0.0;

    double Distance(const Vec3& p) const { return Dot(normal, p) - dist; }
    Plane Flipped() const { return {-normal, -dist}; }
};

using Winding = std::vector<Vec3>;

// A huge square on the plane, counter-clockwise seen from the front.
Winding BaseWinding(const Plane& plane);

// The part of `w` on the front (keepFront) or back side of `plane`; points within `epsilon`
// of the plane count as on the kept side. Empty when nothing is left.
Winding ClipWinding(const Winding& w, const Plane& plane, bool keepFront,
                    double epsilon = kOnEpsilon);

// Splits `w` by `plane` into its front and back parts (either may be empty). A winding lying
// on the plane goes to neither; see ClassifyWinding.
void SplitWinding(const Winding& w, const Plane& plane, Winding& front, Winding& back,
                  double epsilon = kOnEpsilon);

enum class Side { Front, Back, On, Cross };
Side ClassifyWinding(const Winding& w, const Plane& plane, double epsilon = kOnEpsilon);

double WindingArea(const Winding& w);
Vec3 WindingCentre(const Winding& w);
// The normal of a winding from its vertices (zero when degenerate).
Vec3 WindingNormal(const Winding& w);
// True when the polygon has no real area or is too thin to matter.
bool WindingIsTiny(const Winding& w);

}  // namespace level
