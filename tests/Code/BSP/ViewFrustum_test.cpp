#include "Code/BSP/ViewFrustum.h"

#include <gtest/gtest.h>

namespace {
ViewFrustum IdentityFrustum() {
    ViewFrustum f;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    f.ExtractPlanes(identity);
    return f;
}
}  // namespace

TEST(ViewFrustum, PlanesForIdentityViewAreTheCullingProjections) {
    const ViewFrustum f = IdentityFrustum();
    // Near: (0, 0, -2.00501, -20.0501) normalised keeps z < -10; far keeps z > about -4002.
    EXPECT_FLOAT_EQ(f.m_planes[ViewFrustum::kNear][2], -1.0f);
    EXPECT_NEAR(f.m_planes[ViewFrustum::kNear][3], -10.0f, 1e-4);
    EXPECT_FLOAT_EQ(f.m_planes[ViewFrustum::kFar][2], 1.0f);
    EXPECT_NEAR(f.m_planes[ViewFrustum::kFar][3], 20.0501f / 0.00501f, 1.0f);
    for (int k : {ViewFrustum::kNear, ViewFrustum::kFar}) {
        EXPECT_EQ(f.m_planes[k][0], 0.0f);
        EXPECT_EQ(f.m_planes[k][1], 0.0f);
    }
    // Side planes pass through the eye and are unit length.
    for (int k : {ViewFrustum::kRight, ViewFrustum::kLeft, ViewFrustum::kBottom, ViewFrustum::kTop}) {
        const float* p = f.m_planes[k];
        EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1.0f, 1e-5) << k;
        EXPECT_EQ(p[3], 0.0f) << k;
    }
}

TEST(ViewFrustum, PointsInsideOnAndOutside) {
    const ViewFrustum f = IdentityFrustum();
    const struct {
        float x, y, z;
        bool visible;
    } cases[] = {
        {0, 0, -100, true},  {0, 0, -5, false},     // in front of the near plane
        {0, 0, -3900, true}, {0, 0, -4100, false},  // beyond the far plane
        {0, 0, 100, false},                          // behind the eye
        {0, 0, 0, false},                            // on the side planes: the test is strict
        {150, 0, -100, true}, {170, 0, -100, false}, // x limit 100 / 0.629 = 159 at depth 100
        {0, 110, -100, true}, {0, 130, -100, false}, // y limit 100 / 0.839 = 119 at depth 100
    };
    for (const auto& c : cases) EXPECT_EQ(f.PointVisible(c.x, c.y, c.z), c.visible) << c.x << "," << c.y << "," << c.z;
}

TEST(ViewFrustum, BoxesTouchingEnclosingAndSwapped) {
    const ViewFrustum f = IdentityFrustum();
    const struct {
        float a[3], b[3];
        bool visible;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, false},                         // all corners exactly on the side planes
        {{-1e4f, -1e4f, -1e4f}, {1e4f, 1e4f, 1e4f}, true},     // encloses the whole volume
        {{-10, -10, -200}, {10, 10, -100}, true},              // fully inside
        {{-10, -10, 50}, {10, 10, 100}, false},                // behind the eye
        {{500, -10, -200}, {600, 10, -100}, false},            // off to the right
        {{150, -10, -200}, {600, 10, -100}, true},              // straddles the right plane
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.BoxVisible(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]), c.visible);
        EXPECT_EQ(f.BoxVisible(c.b[0], c.b[1], c.b[2], c.a[0], c.a[1], c.a[2]), c.visible);
        EXPECT_EQ(f.BoxVisible(c.a[0], c.b[1], c.a[2], c.b[0], c.a[1], c.b[2]), c.visible);  // mixed corners
    }
}
