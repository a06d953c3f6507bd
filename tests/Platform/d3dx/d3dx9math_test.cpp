/*
 * Checks the D3DX-style math helpers against hand-worked results: view and projection builders,
 * axis and yaw-pitch-roll rotations, multiplication with aliasing, normalisation, point and normal
 * transforms, inversion, quaternions and colour packing. Matrices are written row by row in
 * row-vector form, so translation sits in the fourth row and a product applies its left operand
 * first. Each builder is judged by its elements and also by where D3DXVec3TransformCoord sends
 * known points. Every comparison goes through two near-equality helpers that share one absolute
 * tolerance.
 */
#include "Platform/d3dx/d3dx9math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Absolute, not relative, tolerance per component; it fits because every expected value here is
// within a few units of zero.
constexpr float kTol = 1e-5f;
constexpr float kHalfPi = D3DX_PI / 2.0f;

void ExpectMatrixNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected.m[r][c], actual.m[r][c], kTol) << "element _" << r + 1 << c + 1;
}

void ExpectVectorNear(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual) {
    EXPECT_NEAR(expected.x, actual.x, kTol);
    EXPECT_NEAR(expected.y, actual.y, kTol);
    EXPECT_NEAR(expected.z, actual.z, kTol);
}

// Takes v by value so the in-place call, with output aliasing input, leaves the caller's vector
// alone; TransformCoord also divides by w.
D3DXVECTOR3 Transform(const D3DXMATRIX& m, D3DXVECTOR3 v) {
    D3DXVec3TransformCoord(&v, &v, &m);
    return v;
}

TEST(D3DXMath, LookAtBuildsAxesAsColumnsAndMovesTheEyeToTheOrigin) {
    // Looking down +x from (2, 0, 0): right is -z, up is +y, forward is +x.
    const D3DXVECTOR3 eye(2, 0, 0), at(3, 0, 0), up(0, 1, 0);
    D3DXMATRIX view;
    // The builder returns its output pointer, so calls can be chained.
    EXPECT_EQ(&view, D3DXMatrixLookAtLH(&view, &eye, &at, &up));
    // Columns hold right (0,0,-1), up (0,1,0) and forward (1,0,0); the fourth row is minus each
    // axis dotted with the eye, so forward gives -(1*2) = -2 in _43.
    ExpectMatrixNear(D3DXMATRIX(0, 0, 1, 0,   //
                                0, 1, 0, 0,   //
                                -1, 0, 0, 0,  //
                                0, 0, -2, 1),
                     view);
    // A point one unit in front of the eye lands on the view's +z axis.
    ExpectVectorNear(D3DXVECTOR3(0, 0, 1), Transform(view, D3DXVECTOR3(3, 0, 0)));
}

TEST(D3DXMath, LookAtFromBehindTheOriginIsATranslation) {
    const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // Looking along +z leaves the axes as identity; _43 = -dot((0,0,1), (0,0,-10)) = 10.
    ExpectMatrixNear(D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1), view);
}

TEST(D3DXMath, PerspectiveMapsNearAndFarToZeroAndOne) {
    D3DXMATRIX proj;
    // With near 1 and far 101, depth scale is 101/100 = 1.01 and _43 = -near*far/(far-near) =
    // -1.01; _34 = 1 copies view z into w for the divide.
    D3DXMatrixPerspectiveFovLH(&proj, kHalfPi, 2.0f, 1.0f, 101.0f);
    // yScale = 1 / tan(45 degrees) = 1, xScale = yScale / aspect, depth = far / (far - near).
    ExpectMatrixNear(D3DXMATRIX(0.5f, 0, 0, 0,  //
                                0, 1, 0, 0,     //
                                0, 0, 1.01f, 1, //
                                0, 0, -1.01f, 0),
                     proj);
    // w = z = 1, so x = 0.5, y = 1 and z = 1.01 - 1.01 = 0: the near plane maps to depth 0.
    ExpectVectorNear(D3DXVECTOR3(0.5f, 1, 0), Transform(proj, D3DXVECTOR3(1, 1, 1)));
    // z = 101 gives (101*1.01 - 1.01)/101 = 1.01*100/101 = 1, so the far plane maps to depth 1.
    ExpectVectorNear(D3DXVECTOR3(0, 0, 1), Transform(proj, D3DXVECTOR3(0, 0, 101)));
    // Halfway in 1/z, not in z: z = 2 gives (2 * 1.01 - 1.01) / 2.
    ExpectVectorNear(D3DXVECTOR3(0.25f, 0, 0.505f), Transform(proj, D3DXVECTOR3(1, 0, 2)));
}

TEST(D3DXMath, OrthoOffCenterMapsAScreenRectangleWithYDown) {
    // The effects' 800x600 pixel space with the origin at the top left.
    D3DXMATRIX ortho;
    // Passing bottom 600 and top 0 flips y: _22 = 2/(0-600) = -1/300 and _42 = 600/600 = 1; x
    // gives 2/800 = 0.0025 and _41 = 800/(0-800) = -1; depth 1/(100-0) = 0.01.
    D3DXMatrixOrthoOffCenterLH(&ortho, 0, 800, 600, 0, 0, 100);
    ExpectMatrixNear(D3DXMATRIX(0.0025f, 0, 0, 0,          //
                                0, -1.0f / 300.0f, 0, 0,   //
                                0, 0, 0.01f, 0,            //
                                -1, 1, 0, 1),
                     ortho);
    ExpectVectorNear(D3DXVECTOR3(-1, 1, 0), Transform(ortho, D3DXVECTOR3(0, 0, 0)));
    ExpectVectorNear(D3DXVECTOR3(1, -1, 1), Transform(ortho, D3DXVECTOR3(800, 600, 100)));

    // Negative near plane, as the flow effect uses.
    D3DXMatrixOrthoOffCenterLH(&ortho, 0, 256, 256, 0, -100, 100);
    // The depth range is 200, so _33 = 1/200; _43 = near/(near-far) = -100/-200 = 0.5, which sends
    // z = -100 to 0.
    EXPECT_NEAR(0.005f, ortho._33, kTol);
    EXPECT_NEAR(0.5f, ortho._43, kTol);
}

// One labelled check: a rotation builder, an input vector and its expected image after a quarter
// turn.
struct RotationCase {
    const char* name;
    D3DXMATRIX* (*rotate)(D3DXMATRIX*, float);
    D3DXVECTOR3 in, out;
};

TEST(D3DXMath, AxisRotationsAreLeftHanded) {
    // Left-handed: a positive quarter turn about each axis sends the next axis in x, y, z order
    // onto the one after it, and that one onto the negated first.
    const RotationCase cases[] = {
        {"x: y goes to z", D3DXMatrixRotationX, {0, 1, 0}, {0, 0, 1}},
        {"x: z goes to -y", D3DXMatrixRotationX, {0, 0, 1}, {0, -1, 0}},
        {"y: z goes to x", D3DXMatrixRotationY, {0, 0, 1}, {1, 0, 0}},
        {"y: x goes to -z", D3DXMatrixRotationY, {1, 0, 0}, {0, 0, -1}},
        {"z: x goes to y", D3DXMatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
        {"z: y goes to -x", D3DXMatrixRotationZ, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX m;
        c.rotate(&m, kHalfPi);
        ExpectVectorNear(c.out, Transform(m, c.in));
        // Confirms the builder fills the homogeneous corner, not only the 3x3 block.
        EXPECT_NEAR(1.0f, m._44, kTol);
    }
    D3DXMATRIX rx;
    D3DXMatrixRotationX(&rx, 0.3f);
    // Row-vector layout puts sin in _23 and -sin in _32, the transpose of the column-vector form.
    ExpectMatrixNear(D3DXMATRIX(1, 0, 0, 0, 0, std::cos(0.3f), std::sin(0.3f), 0, 0, -std::sin(0.3f), std::cos(0.3f), 0,
                                0, 0, 0, 1),
                     rx);
}

TEST(D3DXMath, YawPitchRollAppliesRollThenPitchThenYaw) {
    D3DXMATRIX m;
    // Pitch first turns +z down to -y; the yaw about y then leaves it there.
    D3DXMatrixRotationYawPitchRoll(&m, kHalfPi, kHalfPi, 0);
    ExpectVectorNear(D3DXVECTOR3(0, -1, 0), Transform(m, D3DXVECTOR3(0, 0, 1)));
    // Roll first turns +x to +y; the pitch then turns +y to +z.
    D3DXMatrixRotationYawPitchRoll(&m, 0, kHalfPi, kHalfPi);
    ExpectVectorNear(D3DXVECTOR3(0, 0, 1), Transform(m, D3DXVECTOR3(1, 0, 0)));
    // Yaw alone equals the y rotation.
    D3DXMATRIX ry;
    // With zero pitch and roll the result must equal RotationY exactly, which ties yaw to the
    // first argument.
    D3DXMatrixRotationYawPitchRoll(&m, 0.7f, 0, 0);
    D3DXMatrixRotationY(&ry, 0.7f);
    ExpectMatrixNear(ry, m);
}

TEST(D3DXMath, MultiplyIsRowVectorOrderAndAllowsAliasing) {
    D3DXMATRIX t, s, ts, st;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixScaling(&s, 2, 3, 4);
    D3DXMatrixMultiply(&ts, &t, &s);  // translate, then scale the translation too
    D3DXMatrixMultiply(&st, &s, &t);  // scale, then translate
    // Translating first means the scale also hits the translation row: (1*2, 2*3, 3*4) = (2, 6,
    // 12); scaling first keeps (1, 2, 3).
    ExpectMatrixNear(D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1), ts);
    ExpectMatrixNear(D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1), st);

    const D3DXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const D3DXMATRIX b(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0);  // swaps columns 1/2 and 3/4
    D3DXMATRIX product = a;
    // Output aliases the left operand; this passes only if the whole product is formed before
    // anything is written back.
    D3DXMatrixMultiply(&product, &product, &b);
    ExpectMatrixNear(D3DXMATRIX(2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11, 14, 13, 16, 15), product);
    product = b;
    // The same with the output aliasing the right operand.
    D3DXMatrixMultiply(&product, &a, &product);
    ExpectMatrixNear(D3DXMATRIX(2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11, 14, 13, 16, 15), product);
    // operator* must agree with the function form.
    ExpectMatrixNear(product, a * b);
}

TEST(D3DXMath, NormalizeScalesToUnitLengthAndLeavesZeroAsZero) {
    D3DXVECTOR3 v(3, 0, 4);
    // In place, it returns its output; (3,0,4) has length 5, giving (0.6, 0, 0.8).
    EXPECT_EQ(&v, D3DXVec3Normalize(&v, &v));
    ExpectVectorNear(D3DXVECTOR3(0.6f, 0, 0.8f), v);
    const D3DXVECTOR3 zero(0, 0, 0);
    // Prefilled with 9s, so the check shows a zero input writes zeros rather than leaving the
    // output as it was.
    D3DXVECTOR3 out(9, 9, 9);
    D3DXVec3Normalize(&out, &zero);
    EXPECT_EQ(D3DXVECTOR3(0, 0, 0), out);
}

TEST(D3DXMath, TransformCoordUsesTheTranslationRowAndDividesByW) {
    // _34 = 0.5 makes w depend on z; for (1,2,2) the numerators are 2+1, 4+1, 4+1 over w = 2,
    // giving (1.5, 2.5, 2.5).
    D3DXMATRIX m(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0.5f, 1, 1, 1, 1);
    // w = z * 0.5 + 1 = 2 for z = 2.
    ExpectVectorNear(D3DXVECTOR3(1.5f, 2.5f, 2.5f), Transform(m, D3DXVECTOR3(1, 2, 2)));
    D3DXVECTOR3 n(1, 2, 2);
    // A normal ignores the translation row and w, so (1,2,2) is only scaled by 2.
    D3DXVec3TransformNormal(&n, &n, &m);
    ExpectVectorNear(D3DXVECTOR3(2, 4, 4), n);
}

TEST(D3DXMath, InverseUndoesARigidTransformAndRejectsASingularMatrix) {
    D3DXMATRIX r, t, m, inv, product;
    D3DXMatrixRotationYawPitchRoll(&r, 0.4f, -1.1f, 2.0f);
    D3DXMatrixTranslation(&t, 5, -3, 7);
    D3DXMatrixMultiply(&m, &r, &t);
    float det = 0;
    // Rotation times translation is rigid, so the determinant written through det is 1.
    ASSERT_NE(nullptr, D3DXMatrixInverse(&inv, &det, &m));
    EXPECT_NEAR(1.0f, det, kTol);
    D3DXMatrixMultiply(&product, &m, &inv);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    ExpectMatrixNear(identity, product);

    D3DXMATRIX flat;
    // A zero y scale makes the determinant 0.
    D3DXMatrixScaling(&flat, 1, 0, 1);
    D3DXMATRIX untouched = identity;
    // A null determinant pointer is accepted; on failure the call returns null and leaves its
    // output as it was.
    EXPECT_EQ(nullptr, D3DXMatrixInverse(&untouched, nullptr, &flat));
    ExpectMatrixNear(identity, untouched);
}

TEST(D3DXMath, QuaternionRotationMatchesAxisRotationAndSlerpHalvesTheAngle) {
    const float angle = 1.2f;
    const D3DXVECTOR3 axis(1, 2, 2);  // length 3
    // Components are sin(angle/2) times the unit axis (1/3, 2/3, 2/3), with w = cos(angle/2);
    // matching it means RotationAxis must normalise its length-3 axis.
    const D3DXQUATERNION q(std::sin(angle / 2) / 3, 2 * std::sin(angle / 2) / 3, 2 * std::sin(angle / 2) / 3,
                           std::cos(angle / 2));
    D3DXMATRIX fromQuat, fromAxis;
    D3DXMatrixRotationQuaternion(&fromQuat, &q);
    D3DXMatrixRotationAxis(&fromAxis, &axis, angle);
    ExpectMatrixNear(fromAxis, fromQuat);

    const D3DXQUATERNION identity(0, 0, 0, 1);
    // A quarter turn about z has half-angle pi/4, so halfway the half-angle is pi/8.
    const D3DXQUATERNION quarterZ(0, 0, std::sin(D3DX_PI / 4), std::cos(D3DX_PI / 4));
    D3DXQUATERNION half;
    D3DXQuaternionSlerp(&half, &identity, &quarterZ, 0.5f);
    EXPECT_NEAR(std::sin(D3DX_PI / 8), half.z, kTol);
    EXPECT_NEAR(std::cos(D3DX_PI / 8), half.w, kTol);
    // The same rotation written with the opposite sign still takes the short way.
    const D3DXQUATERNION negated(0, 0, -quarterZ.z, -quarterZ.w);
    D3DXQuaternionSlerp(&half, &identity, &negated, 0.5f);
    EXPECT_NEAR(std::sin(D3DX_PI / 8), half.z, kTol);
    EXPECT_NEAR(std::cos(D3DX_PI / 8), half.w, kTol);
}

TEST(D3DXMath, ColourConvertsToPackedArgbWithClamping) {
    // Each channel scales by 255; alpha 128/255 packs to 0x80, and the packed order is A, R, G, B
    // from the high byte down.
    EXPECT_EQ(0x80FF0000u, static_cast<D3DCOLOR>(D3DXCOLOR(1.0f, 0.0f, 0.0f, 128.0f / 255.0f)));
    // Out-of-range channels clamp: -1 becomes 0x00 and 2 becomes 0xFF.
    EXPECT_EQ(0xFF00FF00u, static_cast<D3DCOLOR>(D3DXCOLOR(-1.0f, 2.0f, 0.0f, 1.0f)));
    // The packed constructor splits the bytes back into 0..1 floats, and packing again returns the
    // same value exactly.
    const D3DXCOLOR c(0x40123456u);
    EXPECT_NEAR(0x12 / 255.0f, c.r, kTol);
    EXPECT_NEAR(0x40 / 255.0f, c.a, kTol);
    EXPECT_EQ(0x40123456u, static_cast<D3DCOLOR>(c));
}

}  // namespace
