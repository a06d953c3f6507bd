#include "Code/BSP/CameraSpline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
void PathOnX(CSpline& s, std::vector<float> xs) {
    std::vector<CSplinePoint> points;
    for (float x : xs) points.push_back({x, 2 * x, -x});
    EXPECT_EQ(s.SetPoints(points.data(), static_cast<int>(points.size() * 12)), S_OK);
}
}  // namespace

TEST(CSpline, CubicValuesInsideAndPastTheEnd) {
    CSpline s;
    PathOnX(s, {0, 6, 12, 18, 24, 30});
    const struct {
        float x;
        float expected;
        bool inside;
    } cases[] = {
        {2.0f, 18.0f, true},   // weights 1, 4, 1, 0 on points 2..5
        {0.0f, 6.0f, true},    // (0 + 4*6 + 12) / 6
        {1.5f, 15.0f, true},   // evenly spaced points: linear in x
        {5.7f, 24.0f, false},  // clamped to the end: weights 0, 1, 4, 1 over points 2..5
        {1000.0f, 24.0f, false},
        {-3.0f, 6.0f, true},   // a negative parameter starts the path instead of reading before it
    };
    for (const auto& c : cases) {
        CSplinePoint p{};
        EXPECT_EQ(s.EvalCubic(p, c.x), c.inside) << c.x;
        EXPECT_NEAR(p.x, c.expected, 1e-4) << c.x;
        EXPECT_NEAR(p.y, 2 * c.expected, 2e-4) << c.x;
        EXPECT_NEAR(p.z, -c.expected, 1e-4) << c.x;
    }
}

TEST(CSpline, QuadraticStartsAndEndsSegmentsAtMidpoints) {
    CSpline s;
    PathOnX(s, {0, 10, 40, 100});
    CSplinePoint p{};
    EXPECT_TRUE(s.EvalQuadratic(p, 0.0f));
    EXPECT_FLOAT_EQ(p.x, 5.0f);  // midpoint of P0 and P1
    EXPECT_TRUE(s.EvalQuadratic(p, 1.0f));
    EXPECT_FLOAT_EQ(p.x, 25.0f);  // start of segment 1: midpoint of P1 and P2
    EXPECT_FALSE(s.EvalQuadratic(p, 2.0f));
    EXPECT_FLOAT_EQ(p.x, 70.0f);  // clamped: t = 1 of the last segment, midpoint of P2 and P3
}

TEST(CSpline, ShortInputBecomesFourPointsAtTheOrigin) {
    const float eighteen[] = {1, 2, 3, 4, 5};  // 18 bytes used: one point and a half
    for (int n : {0, 18, 36, 47}) {
        CSpline s;
        ASSERT_EQ(s.SetPoints(eighteen, n > 18 ? 18 : n), S_OK);
        ASSERT_EQ(s.m_nPoints, 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s.m_pPoints[i].x, 0.0f);
            EXPECT_EQ(s.m_pPoints[i].z, 0.0f);
        }
    }
    CSpline empty;
    CSplinePoint p{1, 1, 1};
    EXPECT_FALSE(empty.EvalCubic(p, 1.0f));  // no points: the origin, nothing read
    EXPECT_EQ(p.x, 0.0f);
}

TEST(CSpline, InsertDuplicatesAndDeleteKeepsAtLeastFourPoints) {
    CSpline s;
    PathOnX(s, {1, 2, 3, 4});
    EXPECT_EQ(s.DeletePoint(1), E_FAIL);
    EXPECT_EQ(s.m_nPoints, 4);
    ASSERT_EQ(s.InsertPoint(2), S_OK);
    std::vector<float> xs;
    for (int i = 0; i < s.m_nPoints; ++i) xs.push_back(s.m_pPoints[i].x);
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 3, 3, 4}));
    ASSERT_EQ(s.DeletePoint(0), S_OK);
    xs.clear();
    for (int i = 0; i < s.m_nPoints; ++i) xs.push_back(s.m_pPoints[i].x);
    EXPECT_EQ(xs, (std::vector<float>{2, 3, 3, 4}));
    EXPECT_EQ(s.InsertPoint(4), E_FAIL);  // out of range
}
