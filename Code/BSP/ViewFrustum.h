#pragma once
// The six planes of the camera's view volume in level space, rebuilt every frame from the
// camera's frustum matrix and a fixed culling projection of its own.

#include "Platform/d3dx/d3dx9math.h"

class ViewFrustum {
public:
    enum { kRight = 0, kLeft, kBottom, kTop, kFar, kNear, kPlaneCount };

    // C = V x P; each plane is formed from C's columns and normalised.
    void ExtractPlanes(D3DXMATRIX V);
    // Strictly inside all six planes.
    bool PointVisible(float x, float y, float z) const;
    // False only when all eight corners lie on or behind one plane.
    bool BoxVisible(float x1, float y1, float z1, float x2, float y2, float z2) const;

    // (a, b, c, d) per plane; a point is inside when a x + b y + c z + d > 0.
    float m_planes[kPlaneCount][4] = {};

private:
    void NormalizePlane(int plane);
};
