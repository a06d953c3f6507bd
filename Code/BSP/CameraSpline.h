#pragma once
// CSpline: a list of control points evaluated as a uniform cubic or quadratic B-spline,
// one control point per second of the parameter. The camera and the butterfly fly on it.

#include <windows.h>

struct CSplinePoint {
    float x, y, z;
};
static_assert(sizeof(CSplinePoint) == 12);

// How far from the origin, per coordinate in render-space units, a path point or a beat's
// bounce may take the eye: far beyond any level, near enough for the view to stay exact.
inline constexpr float kWorldReach = 1.0e6f;

class CSpline {
public:
    CSpline() = default;
    ~CSpline() { Destroy(); }
    CSpline(const CSpline&) = delete;
    CSpline& operator=(const CSpline&) = delete;

    // Takes n / 12 points of 12 bytes (x, y, z); fewer than four become four points at the origin.
    HRESULT SetPoints(const void* bytes, int n);
    // Both return false when x lies past the path and the end point is given instead.
    bool EvalCubic(CSplinePoint& out, float x) const;
    bool EvalQuadratic(CSplinePoint& out, float x) const;
    // Duplicates point i; the copy follows it.
    HRESULT InsertPoint(int i);
    // Removes point i; refused when four or fewer points are left.
    HRESULT DeletePoint(int i);
    void Destroy();

    CSplinePoint* m_pPoints = nullptr;
    int m_nPoints = 0;
};
