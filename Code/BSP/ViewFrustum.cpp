/*
 * Builds the six planes of the view volume from the camera matrix times a fixed culling
 * projection, normalises each, and tests points and axis-aligned boxes against them. Both tests
 * read whatever planes the last ExtractPlanes left.
 */
#include "Code/BSP/ViewFrustum.h"

#include <cmath>

namespace {

// Right-handed perspective, clip depth -w..w: 100 degrees vertical, 4:3, near 10, far 4000.
D3DXMATRIX CullingProjection() {
    D3DXMATRIX p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) p.m[r][c] = 0.0f;
    p._11 = 0.62932497f;
    p._22 = 0.8391f;
    p._33 = -1.00501f;
    p._34 = -1.0f;
    p._43 = -20.0501f;
    return p;
}

}  // namespace

void ViewFrustum::ExtractPlanes(D3DXMATRIX V) {
    // Static, so the projection is built on the first call only.
    static const D3DXMATRIX P = CullingProjection();
    D3DXMATRIX C;
    D3DXMatrixMultiply(&C, &V, &P);
    // sign * column `axis` added to column 4, for rows 1..4 (a, b, c, d).
    const struct {
        int axis;
        float sign;
    } formula[kPlaneCount] = {{0, -1.0f}, {0, 1.0f}, {1, 1.0f}, {1, -1.0f}, {2, -1.0f}, {2, 1.0f}};
    for (int k = 0; k < kPlaneCount; ++k) {
        for (int r = 0; r < 4; ++r) m_planes[k][r] = C.m[r][3] + formula[k].sign * C.m[r][formula[k].axis];
        NormalizePlane(k);
    }
}

void ViewFrustum::NormalizePlane(int plane) {
    float* p = m_planes[plane];
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (length == 0.0f) return;  // a degenerate matrix leaves the plane as it is
    for (int i = 0; i < 4; ++i) p[i] /= length;
}

bool ViewFrustum::PointVisible(float x, float y, float z) const {
    for (const float* p : m_planes) {
        if (p[0] * x + p[1] * y + p[2] * z + p[3] <= 0.0f) return false;
    }
    return true;
}

bool ViewFrustum::BoxVisible(float x1, float y1, float z1, float x2, float y2, float z2) const {
    for (const float* p : m_planes) {
        const float ax[2] = {p[0] * x1, p[0] * x2};
        const float by[2] = {p[1] * y1, p[1] * y2};
        const float cz[2] = {p[2] * z1, p[2] * z2};
        bool anyInside = false;
        // Bit 0 of corner picks x, bit 1 picks y and bit 2 picks z. For example, corner 5 is (x2,
        // y1, z2). The products are computed once per plane, so each corner costs three additions,
        // and the loop stops at the first corner in front.
        for (int corner = 0; corner < 8 && !anyInside; ++corner)
            anyInside = ax[corner & 1] + by[(corner >> 1) & 1] + cz[corner >> 2] + p[3] > 0.0f;
        if (!anyInside) return false;
    }
    return true;
}
