#include "Platform/d3dx/XFileAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace xfile;

void ExpectMatrixNear(const Matrix& actual, const Matrix& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
}

// Row-vector rotation about z, as the maths library builds it: (1, 0, 0) turns towards (0, 1, 0).
Matrix RotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Matrix{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix RotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Matrix{1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}

TimedFloatKey RotationKey(std::uint32_t time, float angle, float ax, float ay, float az) {
    const float s = std::sin(angle / 2);
    return TimedFloatKey{time, {std::cos(angle / 2), ax * s, ay * s, az * s}};  // stored w, x, y, z
}

TEST(XFileAnimation, QuaternionKeysGiveTheSameMatrixAsAnAxisRotation) {
    // The convention both the reader and the writer follow: a key (w, x, y, z) for an angle a
    // about an axis gives the row-vector rotation by a about that axis.
    for (float angle : {0.3f, 1.5707964f, -2.0f}) {
        Animation a;
        a.keys.push_back({0, {RotationKey(0, angle, 0, 0, 1)}});
        Matrix m{};
        ASSERT_TRUE(SampleAnimation(a, 0, m));
        ExpectMatrixNear(m, RotationZ(angle));

        Animation b;
        b.keys.push_back({0, {RotationKey(0, angle, 1, 0, 0)}});
        ASSERT_TRUE(SampleAnimation(b, 0, m));
        ExpectMatrixNear(m, RotationX(angle));
    }
}

TEST(XFileAnimation, InterpolatesScaleRotationAndPositionInThatOrder) {
    Animation a;
    a.keys.push_back({0, {RotationKey(0, 0, 0, 0, 1), RotationKey(100, 1.0f, 0, 0, 1)}});
    a.keys.push_back({1, {{0, {2, 2, 2}}, {100, {4, 4, 4}}}});
    a.keys.push_back({2, {{0, {0, 0, 0}}, {100, {10, -20, 30}}}});

    Matrix m{};
    ASSERT_TRUE(SampleAnimation(a, 25, m));
    // scale 2.5, rotation 0.25 rad (slerp of a single-axis turn is linear in angle), then move.
    Matrix expected = RotationZ(0.25f);
    for (int i = 0; i < 12; ++i) expected[i] *= 2.5f;
    expected[12] = 2.5f;
    expected[13] = -5.0f;
    expected[14] = 7.5f;
    ExpectMatrixNear(m, expected);

    // Before the first key and after the last the nearest key holds.
    ASSERT_TRUE(SampleAnimation(a, -5, m));
    EXPECT_NEAR(m[0], 2.0f, 1e-6f);
    ASSERT_TRUE(SampleAnimation(a, 1000, m));
    EXPECT_NEAR(m[12], 10.0f, 1e-6f);
}

TEST(XFileAnimation, SlerpTakesTheShorterWayAndMatrixKeysInterpolate) {
    // The same rotation stored with opposite signs must not swing through a full turn.
    Animation a;
    TimedFloatKey end = RotationKey(10, 0.5f, 0, 0, 1);
    for (float& v : end.values) v = -v;
    a.keys.push_back({0, {RotationKey(0, 0.5f, 0, 0, 1), end}});
    Matrix m{};
    ASSERT_TRUE(SampleAnimation(a, 5, m));
    ExpectMatrixNear(m, RotationZ(0.5f));

    Animation b;
    Matrix m0 = kIdentity, m1 = kIdentity;
    m1[12] = 8;
    b.keys.push_back({4, {{0, {m0.begin(), m0.end()}}, {8, {m1.begin(), m1.end()}}}});
    ASSERT_TRUE(SampleAnimation(b, 2, m));
    EXPECT_FLOAT_EQ(m[12], 2.0f);

    Animation empty;
    EXPECT_FALSE(SampleAnimation(empty, 0, m));
}

}  // namespace
