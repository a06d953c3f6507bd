#pragma once
// CSpline: a list of control points evaluated as a uniform cubic or quadratic B-spline,
// one control point per second of the parameter. The camera and the butterfly fly on it.

#include <string>

#include "Platform/system/Win32Types.h"

struct CSplinePoint {
    float x, y, z;
};
static_assert(sizeof(CSplinePoint) == 12);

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

// Checks the points a path file gives its two halves (as SetPoints takes them) for a
// coordinate that is not a finite number, which would leave the eye nowhere for the whole
// show. Returns an empty text when every point is finite, else names the first bad one:
// "target point 12 is not a finite number (nan, 0, 1)".
std::string FindNonFinitePathPoint(const void* bytes, DWORD size);
