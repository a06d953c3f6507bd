#pragma once
// The show's two flights through the museum, planned from the museum's own plan: the camera
// tour (eye and target, one control point a second, evaluated as a uniform cubic B-spline)
// and the butterfly's flight in front of the camera (evaluated as a quadratic B-spline).
// Both are written in render space: (x, z, y) of the level file, y up.

#include <cstdint>
#include <vector>

#include "Content/Museum/MuseumLevel.h"

namespace museum {

struct PathPoints {
    std::vector<Vec3> position;  // render space
    std::vector<Vec3> target;
};

inline constexpr int kCameraPoints = 325;
inline constexpr int kButterflyPoints = 20;
inline constexpr double kShowLength = 320.0;
inline constexpr double kCubeFrom = 275.0;  // the cube is in view from here to the end

// Level file space <-> render space (the same swap both ways).
inline Vec3 ToRender(const Vec3& p) { return {p.x, p.z, p.y}; }
inline Vec3 ToFile(const Vec3& p) { return {p.x, p.z, p.y}; }

// The tour: starts before the plaques with the butterfly in view, stops in front of every
// exhibit, passes the portraits and ends looking at the cube.
PathPoints MakeCameraTour(const MuseumPlan& plan);

// The butterfly: flutters in front of the camera and ends its flight close to the eye.
PathPoints MakeButterflyFlight(const MuseumPlan& plan, const PathPoints& camera);

// The path file: every position point, then every target point, three floats each.
std::vector<std::uint8_t> PathFileBytes(const PathPoints& path);
// Reads a path file back (two halves); false when the size is not a whole number of points
// in each half.
bool ParsePathFile(const std::vector<std::uint8_t>& bytes, PathPoints& out);

// Spline evaluation as the show does it, in single precision. Parameters beyond the last
// segment are clamped to its end.
Vec3 EvalCubic(const std::vector<Vec3>& points, float x);
Vec3 EvalQuadratic(const std::vector<Vec3>& points, float x);

// The camera's view at show time t: eye and the point looked at (render space).
struct View {
    Vec3 eye, target;
};
View CameraAt(const PathPoints& camera, double t);

// True when point p (render space) lies inside the view frustum of the show's projection
// (100 degrees vertical, 4:3, the given near plane, far plane 4000) seen from `view`.
bool InView(const View& view, const Vec3& p, double nearPlane);

}  // namespace museum
